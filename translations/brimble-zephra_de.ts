<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BrimbleZephra</name>
    <message>
        <source>OLE initialization failed.  Make sure that the OLE libraries are the correct version.</source>
        <translation>Die OLE-Initialisierung ist fehlgeschlagen. Stellen Sie sicher, dass die OLE-Bibliotheken in der richtigen Version vorliegen.</translation>
    </message>
    <message>
        <source>Untitled_PlaquetServer.Zephra</source>
        <translation>Unbenannt_PlaquetServer.Zephra</translation>
    </message>
    <message>
        <source>Brimble Widgets File(*.wgt) (*.wgt)</source>
        <translation>Brimble-Widget-Dateien (*.wgt)</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Choose a directory</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message>
        <source>The menus of %1 could not be read (an item is missing or they nest too deep).</source>
        <translation>Die Menüs von %1 konnten nicht gelesen werden (ein Eintrag fehlt oder sie sind zu tief verschachtelt).</translation>
    </message>
    <message>
        <source>%1

The file is kept as it is: Save will not write over it. Save As writes what could be read to another file.</source>
        <translation>%1

Die Datei bleibt, wie sie ist: Speichern überschreibt sie nicht. Speichern unter schreibt das Gelesene in eine andere Datei.</translation>
    </message>
    <message>
        <source>%1

Saving would replace them by none.</source>
        <translation>%1

Speichern würde sie durch keine ersetzen.</translation>
    </message>
    <message>
        <source>%1

There are no menus to configure.</source>
        <translation>%1

Es gibt keine Menüs zum Konfigurieren.</translation>
    </message>
    <message>
        <source>%1

Choose another template.</source>
        <translation>%1

Wählen Sie eine andere Vorlage.</translation>
    </message>
</context>
<context>
    <name>Browser</name>
    <message>
        <source>The browser %1 could not show the page:
%2</source>
        <translation>Der Browser %1 konnte die Seite nicht anzeigen:
%2</translation>
    </message>
    <message>
        <source>The desktop&apos;s default browser could not be started.</source>
        <translation>Der Standardbrowser des Desktops konnte nicht gestartet werden.</translation>
    </message>
</context>
<context>
    <name>CBrimbleToolDoc</name>
    <message>
        <source>Create the dispatch of the %1 Error!</source>
        <translation>Das Automatisierungsobjekt %1 konnte nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Open %1 Error!</source>
        <translation>Fehler beim Öffnen von %1!</translation>
    </message>
    <message>
        <source>This File is not saved by %1!</source>
        <translation>Diese Datei wurde nicht mit %1 gespeichert!</translation>
    </message>
    <message>
        <source>Save to %1 Error!</source>
        <translation>Fehler beim Speichern in %1!</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Copy support files to %1 success!</source>
        <translation>Die Begleitdateien wurden nach %1 kopiert!</translation>
    </message>
    <message>
        <source>Copy support files to %1 Error!</source>
        <translation>Fehler beim Kopieren der Begleitdateien nach %1!</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>CBrimbleToolView</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Insert these HTML into the position where you want to display widget:</source>
        <translation>Fügen Sie diesen HTML-Code an der Stelle ein, an der das Widget erscheinen soll:</translation>
    </message>
    <message>
        <source>Insert these HTML into &lt;HEAD&gt;&lt;/HEAD&gt;:</source>
        <translation>Fügen Sie diesen HTML-Code in &lt;HEAD&gt;&lt;/HEAD&gt; ein:</translation>
    </message>
    <message>
        <source>You must copy these files into the preview path you setting:</source>
        <translation>Kopieren Sie diese Dateien in den eingestellten Vorschaupfad:</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Source File Path</source>
        <translation>Pfad der Quelldatei</translation>
    </message>
    <message>
        <source>Web Path</source>
        <translation>Webpfad</translation>
    </message>
    <message>
        <source>Applet block</source>
        <translation>Applet-Block</translation>
    </message>
    <message>
        <source>HTML5 with links</source>
        <translation>HTML5 mit Verweisen</translation>
    </message>
</context>
<context>
    <name>CDlgAbout</name>
    <message>
        <source>About Brimble Zephra</source>
        <translation>Info über Brimble Zephra</translation>
    </message>
    <message>
        <source>Brimble Zephra Version 2.1</source>
        <translation>Brimble Zephra Version 2.1</translation>
    </message>
</context>
<context>
    <name>CDlgCheckMenu</name>
    <message>
        <source>normal</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>mouse-over</source>
        <translation>Mouseover</translation>
    </message>
    <message>
        <source>clicked</source>
        <translation>angeklickt</translation>
    </message>
    <message>
        <source>text contrast %1:1 is below %2:1</source>
        <translation>Textkontrast %1:1 liegt unter %2:1</translation>
    </message>
    <message>
        <source>no accessible name: no label and no description</source>
        <translation>kein zugänglicher Name: keine Beschriftung und keine Beschreibung</translation>
    </message>
    <message>
        <source>javascript: link, which the menu does not follow</source>
        <translation>javascript:-Verweis, dem das Menü nicht folgt</translation>
    </message>
    <message>
        <source>no link and no sub menu: the item leads nowhere</source>
        <translation>kein Verweis und kein Untermenü: der Eintrag führt nirgendwohin</translation>
    </message>
    <message>
        <source>same label as item %1 of its menu</source>
        <translation>gleiche Beschriftung wie Eintrag %1 seines Menüs</translation>
    </message>
    <message>
        <source>opens a menu at level %1, deeper than %2 levels are hard to use on phones</source>
        <translation>öffnet ein Menü auf Ebene %1; mehr als %2 Ebenen sind auf Smartphones schwer zu bedienen</translation>
    </message>
    <message>
        <source>Check Menu</source>
        <translation>Menü prüfen</translation>
    </message>
    <message>
        <source>What visitors would stumble over. Double-click a row to open the designer at its item.</source>
        <translation>Worüber Besucher stolpern würden. Ein Doppelklick auf eine Zeile öffnet den Designer bei ihrem Eintrag.</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Finding</source>
        <translation>Befund</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Verhältnis</translation>
    </message>
    <message>
        <source>Nothing found: every item reads well and leads somewhere.</source>
        <translation>Nichts gefunden: Jeder Eintrag ist gut lesbar und führt zu einem Ziel.</translation>
    </message>
</context>
<context>
    <name>CDlgGetLocalHtml</name>
    <message>
        <source>Get Local HTML</source>
        <translation>Lokales HTML erzeugen</translation>
    </message>
    <message>
        <source>Current Preview Path:</source>
        <translation>Aktueller Vorschaupfad:</translation>
    </message>
</context>
<context>
    <name>CDlgManageTemplates</name>
    <message>
        <source>Manage Templates</source>
        <translation>Vorlagen verwalten</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Templates List:</source>
        <translation>Vorlagenliste:</translation>
    </message>
    <message>
        <source>Are you sure to delete &quot;%1&quot; template?</source>
        <translation>Soll die Vorlage „%1“ wirklich gelöscht werden?</translation>
    </message>
    <message>
        <source>The %1 template has been there,please give a new name!</source>
        <translation>Die Vorlage %1 gibt es bereits. Bitte geben Sie einen neuen Namen ein!</translation>
    </message>
    <message>
        <source>Are you sure to rename &quot;%1&quot; template to &quot;%2&quot;?</source>
        <translation>Soll die Vorlage „%1“ wirklich in „%2“ umbenannt werden?</translation>
    </message>
    <message>
        <source>Delete Failure!</source>
        <translation>Löschen fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>CDlgNewWidget</name>
    <message>
        <source>New </source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Select a Template:</source>
        <translation>Vorlage auswählen:</translation>
    </message>
</context>
<context>
    <name>CDlgRenameWidget</name>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
</context>
<context>
    <name>CDlgSaveAsTemplate</name>
    <message>
        <source>Save as Template</source>
        <translation>Als Vorlage speichern</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Widget&apos;s parameters will stored in:</source>
        <translation>Die Parameter des Widgets werden gespeichert in:</translation>
    </message>
    <message>
        <source>Existing Templates:</source>
        <translation>Vorhandene Vorlagen:</translation>
    </message>
    <message>
        <source>%1 is already exist.Please enter a new template name.
</source>
        <translation>%1 ist bereits vorhanden. Bitte geben Sie einen neuen Vorlagennamen ein.
</translation>
    </message>
</context>
<context>
    <name>CDlgWebBrowser</name>
    <message>
        <source>Web Browser</source>
        <translation>Webbrowser</translation>
    </message>
    <message>
        <source>Use default browser</source>
        <translation>Standardbrowser verwenden</translation>
    </message>
    <message>
        <source>Choose from known browsers</source>
        <translation>Aus bekannten Browsern wählen</translation>
    </message>
    <message>
        <source>User specified browser</source>
        <translation>Benutzerdefinierter Browser</translation>
    </message>
    <message>
        <source>Execute File:</source>
        <translation>Programmdatei:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>You must specify the web browser&apos;s execute file!</source>
        <translation>Sie müssen die Programmdatei des Webbrowsers angeben!</translation>
    </message>
    <message>
        <source>Web Browser (executable files) (*)</source>
        <translation>Webbrowser (ausführbare Dateien) (*)</translation>
    </message>
</context>
<context>
    <name>CHtmlTextView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>CLivePreviewDock</name>
    <message>
        <source>Live Preview</source>
        <translation>Live-Vorschau</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New...	Ctrl+N</source>
        <translation>&amp;Neu...	Strg+N</translation>
    </message>
    <message>
        <source>Create a new document
New</source>
        <translation>Neues Dokument erstellen
Neu</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>Ö&amp;ffnen...	Strg+O</translation>
    </message>
    <message>
        <source>Open an existing document
Open</source>
        <translation>Vorhandenes Dokument öffnen
Öffnen</translation>
    </message>
    <message>
        <source>&amp;Save	Ctrl+S</source>
        <translation>&amp;Speichern	Strg+S</translation>
    </message>
    <message>
        <source>Save the active document
Save</source>
        <translation>Aktives Dokument speichern
Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Save the active document with a new name
Save As</source>
        <translation>Aktives Dokument unter neuem Namen speichern
Speichern unter</translation>
    </message>
    <message>
        <source>Save as &amp;Template...	Ctrl+T</source>
        <translation>Als &amp;Vorlage speichern...	Strg+T</translation>
    </message>
    <message>
        <source>Save the document as a template
Save as Template</source>
        <translation>Dokument als Vorlage speichern
Als Vorlage speichern</translation>
    </message>
    <message>
        <source>&amp;Copy Support Files to...</source>
        <translation>Begleit&amp;dateien kopieren nach...</translation>
    </message>
    <message>
        <source>Copy the files using by the widget to a specified directory</source>
        <translation>Die vom Widget verwendeten Dateien in einen angegebenen Ordner kopieren</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>Zuletzt geöffnete Datei</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>Dieses Dokument öffnen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents
Exit</source>
        <translation>Anwendung beenden; fragt, ob Dokumente gespeichert werden sollen
Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Configure ...	Alt+Enter</source>
        <translation>&amp;Konfigurieren...	Alt+Eingabe</translation>
    </message>
    <message>
        <source>Configure the widget to fit your requirment
Configure</source>
        <translation>Widget nach Ihren Anforderungen konfigurieren
Konfigurieren</translation>
    </message>
    <message>
        <source>Re&amp;name ...</source>
        <translation>&amp;Umbenennen...</translation>
    </message>
    <message>
        <source>Give the widget a new name
Rename</source>
        <translation>Dem Widget einen neuen Namen geben
Umbenennen</translation>
    </message>
    <message>
        <source>Get &amp;Local HTML ...</source>
        <translation>&amp;Lokales HTML erzeugen...</translation>
    </message>
    <message>
        <source>Change the HTML according to the files&apos; local relative directory</source>
        <translation>HTML an den lokalen, relativen Ordner der Dateien anpassen</translation>
    </message>
    <message>
        <source>Get &amp;Web HTML</source>
        <translation>&amp;Web-HTML erzeugen</translation>
    </message>
    <message>
        <source>Change the HTML according to the files&apos; web path</source>
        <translation>HTML an den Webpfad der Dateien anpassen</translation>
    </message>
    <message>
        <source>Pre&amp;view	Ctrl+F5</source>
        <translation>&amp;Vorschau	Strg+F5</translation>
    </message>
    <message>
        <source>Preview the widget
Preview</source>
        <translation>Vorschau des Widgets anzeigen
Vorschau</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>&amp;Web Browser...</source>
        <translation>&amp;Webbrowser...</translation>
    </message>
    <message>
        <source>Specify your favorite web browser
</source>
        <translation>Bevorzugten Webbrowser festlegen
</translation>
    </message>
    <message>
        <source>&amp;Template...</source>
        <translation>&amp;Vorlagen...</translation>
    </message>
    <message>
        <source>Manage the templates</source>
        <translation>Vorlagen verwalten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Symbolleiste</translation>
    </message>
    <message>
        <source>Show or hide the toolbar
Toggle ToolBar</source>
        <translation>Symbolleiste ein- oder ausblenden
Symbolleiste ein/aus</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>Status&amp;leiste</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle StatusBar</source>
        <translation>Statusleiste ein- oder ausblenden
Statusleiste ein/aus</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Help Topics</source>
        <translation>&amp;Hilfethemen</translation>
    </message>
    <message>
        <source>List Help topics
Help Topics</source>
        <translation>Hilfethemen auflisten
Hilfethemen</translation>
    </message>
    <message>
        <source>&amp;Tutorial</source>
        <translation>&amp;Einführung</translation>
    </message>
    <message>
        <source>Tutorial to guide you working</source>
        <translation>Eine Einführung, die Sie durch die Arbeit führt</translation>
    </message>
    <message>
        <source>&amp;Search for Help on ...</source>
        <translation>&amp;Suchen nach Hilfe über...</translation>
    </message>
    <message>
        <source>Search the keyword</source>
        <translation>Nach einem Stichwort suchen</translation>
    </message>
    <message>
        <source>&amp;View Sample</source>
        <translation>&amp;Beispiel ansehen</translation>
    </message>
    <message>
        <source>View this widget&apos;s sample</source>
        <translation>Das Beispiel zu diesem Widget ansehen</translation>
    </message>
    <message>
        <source>&amp;Frequently Asked Questions</source>
        <translation>Häufig gestellte &amp;Fragen</translation>
    </message>
    <message>
        <source>User frequently asked questions</source>
        <translation>Häufig gestellte Fragen der Anwender</translation>
    </message>
    <message>
        <source>&amp;About Brimble Zephra...</source>
        <translation>&amp;Info über Brimble Zephra...</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>UF</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>RF</translation>
    </message>
    <message>
        <source>&amp;Publish to Folder...</source>
        <translation>&amp;In Ordner veröffentlichen...</translation>
    </message>
    <message>
        <source>Write a folder ready to upload: the support files at their web paths and a page</source>
        <translation>Einen Ordner zum Hochladen schreiben: die Begleitdateien unter ihren Webpfaden und eine Seite</translation>
    </message>
    <message>
        <source>C&amp;heck Menu...</source>
        <translation>Menü &amp;prüfen...</translation>
    </message>
    <message>
        <source>List what visitors would stumble over: contrast, names, links, labels, depth</source>
        <translation>Auflisten, worüber Besucher stolpern würden: Kontrast, Namen, Links, Beschriftungen, Tiefe</translation>
    </message>
    <message>
        <source>&amp;Live Preview</source>
        <translation>Live-&amp;Vorschau</translation>
    </message>
    <message>
        <source>Show or hide the live preview of the widget</source>
        <translation>Die Live-Vorschau des Widgets ein- oder ausblenden</translation>
    </message>
</context>
<context>
    <name>CMenuPreview</name>
    <message>
        <source>The live preview needs the program&apos;s window system.</source>
        <translation>Die Live-Vorschau braucht das Fenstersystem des Programms.</translation>
    </message>
    <message>
        <source>The live preview is not available in this program.</source>
        <translation>Die Live-Vorschau ist in diesem Programm nicht verfügbar.</translation>
    </message>
    <message>
        <source>The live preview cannot start: QtWebEngineProcess is missing.</source>
        <translation>Die Live-Vorschau kann nicht starten: QtWebEngineProcess fehlt.</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>The menu shown whole, as on a wide screen</source>
        <translation>Das ganze Menü, wie auf einem breiten Bildschirm</translation>
    </message>
    <message>
        <source>Tablet</source>
        <translation>Tablet</translation>
    </message>
    <message>
        <source>A page %1 pixels wide, as on a tablet</source>
        <translation>Eine Seite von %1 Pixel Breite, wie auf einem Tablet</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Smartphone</translation>
    </message>
    <message>
        <source>A page %1 pixels wide, as on a phone</source>
        <translation>Eine Seite von %1 Pixel Breite, wie auf einem Smartphone</translation>
    </message>
    <message>
        <source>The live preview stopped (its web engine ended with code %1).</source>
        <translation>Die Live-Vorschau wurde beendet (ihre Web-Engine endete mit Code %1).</translation>
    </message>
    <message>
        <source>The live preview could not load its page.</source>
        <translation>Die Live-Vorschau konnte ihre Seite nicht laden.</translation>
    </message>
    <message>
        <source>The live preview needs zephracore.js beside the component.</source>
        <translation>Die Live-Vorschau braucht zephracore.js neben der Komponente.</translation>
    </message>
</context>
<context>
    <name>CPlaquet</name>
    <message>
        <source>You must enter a name!</source>
        <translation>Sie müssen einen Namen eingeben!</translation>
    </message>
    <message>
        <source>The name of widget is not valid.It accept only alphanumeric characters.
You have entered an invalid character, such as &apos;-&apos;, &apos;_&apos;, &apos;:&apos;, &apos;;&apos;, &apos;#&apos;, (), [], or ?, in the name.
</source>
        <translation>Der Name des Widgets ist ungültig. Er darf nur Buchstaben und Ziffern enthalten.
Sie haben ein ungültiges Zeichen wie &apos;-&apos;, &apos;_&apos;, &apos;:&apos;, &apos;;&apos;, &apos;#&apos;, (), [] oder ? in den Namen eingegeben.
</translation>
    </message>
    <message>
        <source>The template name of widget is not valid.It accept only alphanumeric characters.
You have entered an invalid character, such as &apos;-&apos;, &apos;_&apos;, &apos;:&apos;, &apos;;&apos;, &apos;#&apos;, (), [], or ?, in the name.
</source>
        <translation>Der Vorlagenname des Widgets ist ungültig. Er darf nur Buchstaben und Ziffern enthalten.
Sie haben ein ungültiges Zeichen wie &apos;-&apos;, &apos;_&apos;, &apos;:&apos;, &apos;;&apos;, &apos;#&apos;, (), [] oder ? in den Namen eingegeben.
</translation>
    </message>
    <message>
        <source>Create Dispatch of the PlaquetServer.Zephra Error!</source>
        <translation>Das Automatisierungsobjekt PlaquetServer.Zephra konnte nicht erstellt werden!</translation>
    </message>
</context>
<context>
    <name>CPublishCommands</name>
    <message>
        <source>The menus of this widget could not be read; nothing was published.</source>
        <translation>Die Menüs dieses Widgets konnten nicht gelesen werden; es wurde nichts veröffentlicht.</translation>
    </message>
    <message>
        <source>Publish to Folder</source>
        <translation>In Ordner veröffentlichen</translation>
    </message>
    <message>
        <source>These files in %1 hold something else:%2

Replace them?</source>
        <translation>Diese Dateien in %1 enthalten etwas anderes:%2

Sollen sie ersetzt werden?</translation>
    </message>
    <message>
        <source>Published to %1.</source>
        <translation>Nach %1 veröffentlicht.</translation>
    </message>
    <message>
        <source>

Written:</source>
        <translation>

Geschrieben:</translation>
    </message>
    <message>
        <source>

Already there:</source>
        <translation>

Bereits vorhanden:</translation>
    </message>
    <message>
        <source>

Not copied (full addresses):</source>
        <translation>

Nicht kopiert (vollständige Adressen):</translation>
    </message>
    <message>
        <source>Nothing more was published: %1</source>
        <translation>Es wurde nichts weiter veröffentlicht: %1</translation>
    </message>
</context>
<context>
    <name>CUndoSteps</name>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Konfigurieren</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig:</translation>
    </message>
    <message>
        <source>Undo the last action</source>
        <translation>Die letzte Aktion rückgängig machen</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen:</translation>
    </message>
    <message>
        <source>Redo the previously undone action</source>
        <translation>Die zuletzt rückgängig gemachte Aktion wiederherstellen</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Preview Failure!</source>
        <translation>Vorschau fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>Templates</name>
    <message>
        <source>Save as the template success!</source>
        <translation>Als Vorlage gespeichert!</translation>
    </message>
    <message>
        <source>Save as the template failure!</source>
        <translation>Speichern als Vorlage fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Save as template failure!</source>
        <translation>Speichern als Vorlage fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Manage templates failure!</source>
        <translation>Verwalten der Vorlagen fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Please select a template first!</source>
        <translation>Bitte wählen Sie zuerst eine Vorlage aus!</translation>
    </message>
    <message>
        <source>Rename Failure!</source>
        <translation>Umbenennen fehlgeschlagen!</translation>
    </message>
</context>
</TS>
