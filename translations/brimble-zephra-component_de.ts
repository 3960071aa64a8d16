<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CAppletParametersPage</name>
    <message>
        <source>Audio Files(*.au) | *.au</source>
        <translation>Audiodateien(*.au) | *.au</translation>
    </message>
    <message>
        <source>Java Class(*.Class) | *.Class</source>
        <translation>Java-Klasse(*.Class) | *.Class</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Align:</source>
        <translation>Ausrichtung:</translation>
    </message>
    <message>
        <source>Applet</source>
        <translation>Applet</translation>
    </message>
    <message>
        <source>Auto-Calculate Size</source>
        <translation>Größe automatisch berechnen</translation>
    </message>
    <message>
        <source>Web Path:</source>
        <translation>Webpfad:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Loading Message</source>
        <translation>Lademeldung</translation>
    </message>
    <message>
        <source>With Progress Bar</source>
        <translation>Mit Fortschrittsbalken</translation>
    </message>
    <message>
        <source>Message:</source>
        <translation>Meldung:</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Display Image</source>
        <translation>Bild anzeigen</translation>
    </message>
    <message>
        <source>Specify Position</source>
        <translation>Position angeben</translation>
    </message>
    <message>
        <source>Tile</source>
        <translation>Kacheln</translation>
    </message>
    <message>
        <source>X Pos:</source>
        <translation>X-Pos.:</translation>
    </message>
    <message>
        <source>Y Pos:</source>
        <translation>Y-Pos.:</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Audio:</source>
        <translation>Audio:</translation>
    </message>
    <message>
        <source>Image:</source>
        <translation>Bild:</translation>
    </message>
    <message>
        <source>Background Image</source>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <source>Background Sound</source>
        <translation>Hintergrundklang</translation>
    </message>
    <message>
        <source>Applet Web Path</source>
        <translation>Webpfad des Applets</translation>
    </message>
</context>
<context>
    <name>CDataExchange</name>
    <message>
        <source>Please enter an integer.</source>
        <translation>Bitte geben Sie eine ganze Zahl ein.</translation>
    </message>
    <message>
        <source>Please enter an integer between %1 and %2.</source>
        <translation>Bitte geben Sie eine ganze Zahl zwischen %1 und %2 ein.</translation>
    </message>
</context>
<context>
    <name>CDesignerSheet</name>
    <message>
        <source>Applet Parameters</source>
        <translation>Applet-Parameter</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Clicked</source>
        <translation>Angeklickt</translation>
    </message>
    <message>
        <source>Mouse Over</source>
        <translation>Mouseover</translation>
    </message>
</context>
<context>
    <name>CDlgBrowseFiles</name>
    <message>
        <source>Browse Files</source>
        <translation>Dateien durchsuchen</translation>
    </message>
    <message>
        <source>Files Existing in the Destination Directory:</source>
        <translation>Vorhandene Dateien im Zielordner:</translation>
    </message>
    <message>
        <source>The directory and file type can not be blank!</source>
        <translation>Ordner und Dateityp dürfen nicht leer sein!</translation>
    </message>
    <message>
        <source>Directory %1 does not exist!</source>
        <translation>Der Ordner %1 existiert nicht!</translation>
    </message>
</context>
<context>
    <name>CDlgCopyResources</name>
    <message>
        <source>Copy Resources</source>
        <translation>Ressourcen kopieren</translation>
    </message>
    <message>
        <source>Destination Directory: %1</source>
        <translation>Zielordner: %1</translation>
    </message>
    <message>
        <source>Destination File Name</source>
        <translation>Zieldateiname</translation>
    </message>
    <message>
        <source>Resource File</source>
        <translation>Ressourcendatei</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Browse ...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>These files&apos; names have already been used in the destination directory. If you don&apos;t rename the destination file&apos;s name, the files with same name will be overwritten.</source>
        <translation>Diese Dateinamen sind im Zielordner bereits vergeben. Wenn Sie die Zieldateien nicht umbenennen, werden die gleichnamigen Dateien überschrieben.</translation>
    </message>
    <message>
        <source>Please select a file to rename first!</source>
        <translation>Bitte wählen Sie zuerst eine Datei zum Umbenennen aus!</translation>
    </message>
</context>
<context>
    <name>CDlgFont</name>
    <message>
        <source>Font</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Sunken</source>
        <translation>Vertieft</translation>
    </message>
    <message>
        <source>Bulge</source>
        <translation>Erhaben</translation>
    </message>
    <message>
        <source>With Shadow</source>
        <translation>Mit Schatten</translation>
    </message>
    <message>
        <source>Font Name:</source>
        <translation>Schriftart:</translation>
    </message>
    <message>
        <source>Font Color:</source>
        <translation>Schriftfarbe:</translation>
    </message>
    <message>
        <source>Font Size:</source>
        <translation>Schriftgröße:</translation>
    </message>
    <message>
        <source>Special Effects:</source>
        <translation>Effekte:</translation>
    </message>
    <message>
        <source>Font Style</source>
        <translation>Schriftschnitt</translation>
    </message>
    <message>
        <source>Plain</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
</context>
<context>
    <name>CDlgItemAudio</name>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Audio Files(*.au) | *.au</source>
        <translation>Audiodateien(*.au) | *.au</translation>
    </message>
</context>
<context>
    <name>CDlgItemFiles</name>
    <message>
        <source>Apply to</source>
        <translation>Anwenden auf</translation>
    </message>
    <message>
        <source>Only This Item</source>
        <translation>Nur diesen Eintrag</translation>
    </message>
    <message>
        <source>All the Items in the Same Menu</source>
        <translation>Alle Einträge im selben Menü</translation>
    </message>
    <message>
        <source>All the Items</source>
        <translation>Alle Einträge</translation>
    </message>
    <message>
        <source>Normal:</source>
        <translation>Normal:</translation>
    </message>
    <message>
        <source>Mouse Over:</source>
        <translation>Mouseover:</translation>
    </message>
    <message>
        <source>Click:</source>
        <translation>Klick:</translation>
    </message>
</context>
<context>
    <name>CDlgItemImage</name>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
</context>
<context>
    <name>CDlgMenuDesigner</name>
    <message>
        <source>&amp;Cut</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>C&amp;opy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Insert Menu/Item</source>
        <translation>Menü/Eintrag &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Insert &amp;After</source>
        <translation>&amp;Danach einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Visible</source>
        <translation>&amp;Sichtbar</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>No properties for the Top-level Zephra!</source>
        <translation>Für das Zephra-Hauptmenü gibt es keine Eigenschaften!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Edit &apos;%1&apos;</source>
        <translation>„%1“ bearbeiten</translation>
    </message>
    <message>
        <source>Rename &apos;%1&apos;</source>
        <translation>„%1“ umbenennen</translation>
    </message>
    <message>
        <source>Discard the changes made in this designer?</source>
        <translation>Die Änderungen in diesem Designer verwerfen?</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Wiederherstellen: %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Insert &apos;%1&apos;</source>
        <translation>„%1“ hinzufügen</translation>
    </message>
    <message>
        <source>Can&apos;t delete root!</source>
        <translation>Die Wurzel des Baums kann nicht gelöscht werden!</translation>
    </message>
    <message>
        <source>Are you sure to delete this top-level Zephra?</source>
        <translation>Soll dieses Zephra-Hauptmenü wirklich gelöscht werden?</translation>
    </message>
    <message>
        <source>Are you sure to delete this item and it&apos;s sub menu?</source>
        <translation>Soll dieser Eintrag mit seinem Untermenü wirklich gelöscht werden?</translation>
    </message>
    <message>
        <source>Are you sure to delete this item?</source>
        <translation>Soll dieser Eintrag wirklich gelöscht werden?</translation>
    </message>
    <message>
        <source>Delete &apos;%1&apos;</source>
        <translation>„%1“ löschen</translation>
    </message>
    <message>
        <source>Move Up &apos;%1&apos;</source>
        <translation>„%1“ nach oben</translation>
    </message>
    <message>
        <source>Move Down &apos;%1&apos;</source>
        <translation>„%1“ nach unten</translation>
    </message>
    <message>
        <source>Hide &apos;%1&apos;</source>
        <translation>„%1“ ausblenden</translation>
    </message>
    <message>
        <source>Show &apos;%1&apos;</source>
        <translation>„%1“ einblenden</translation>
    </message>
    <message>
        <source>This item holds too many items to be put on the clipboard.</source>
        <translation>Dieser Eintrag enthält zu viele Einträge für die Zwischenablage.</translation>
    </message>
    <message>
        <source>Cut &apos;%1&apos;</source>
        <translation>„%1“ ausschneiden</translation>
    </message>
    <message>
        <source>Paste &apos;%1&apos;</source>
        <translation>„%1“ einfügen</translation>
    </message>
    <message>
        <source>Copy &apos;%1&apos;</source>
        <translation>„%1“ kopieren</translation>
    </message>
    <message>
        <source>Move &apos;%1&apos;</source>
        <translation>„%1“ verschieben</translation>
    </message>
</context>
<context>
    <name>CHelp</name>
    <message>
        <source>The browser %1 could not show the page:
%2</source>
        <translation>Der Browser %1 konnte die Seite nicht anzeigen:
%2</translation>
    </message>
</context>
<context>
    <name>CItemPage</name>
    <message>
        <source>Image...</source>
        <translation>Bild...</translation>
    </message>
    <message>
        <source>Audio...</source>
        <translation>Audio...</translation>
    </message>
    <message>
        <source>Item Label:</source>
        <translation>Beschriftung:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Link to:</source>
        <translation>Verweis auf:</translation>
    </message>
    <message>
        <source>Target Frame:</source>
        <translation>Zielframe:</translation>
    </message>
    <message>
        <source>You can specify the image to display for each states of the item:</source>
        <translation>Sie können für jeden Zustand des Eintrags ein Bild festlegen:</translation>
    </message>
    <message>
        <source>You can specify the audio to play for each states of the item:</source>
        <translation>Sie können für jeden Zustand des Eintrags einen Klang festlegen:</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>Klänge</translation>
    </message>
</context>
<context>
    <name>CItemStatePage</name>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Font...</source>
        <translation>Schriftart...</translation>
    </message>
    <message>
        <source>Background Color:</source>
        <translation>Hintergrundfarbe:</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Image:</source>
        <translation>Bild:</translation>
    </message>
    <message>
        <source>Text Offset:</source>
        <translation>Textversatz:</translation>
    </message>
    <message>
        <source>Image Offset:</source>
        <translation>Bildversatz:</translation>
    </message>
    <message>
        <source>Transparent </source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Fullfilled with Color</source>
        <translation>Mit Farbe gefüllt</translation>
    </message>
    <message>
        <source>Horizontal Gradient from Black to Color</source>
        <translation>Horizontaler Verlauf von Schwarz zur Farbe</translation>
    </message>
    <message>
        <source>Horizontal Gradient from White to Color</source>
        <translation>Horizontaler Verlauf von Weiß zur Farbe</translation>
    </message>
    <message>
        <source>Horizontal Gradient from Color to Black</source>
        <translation>Horizontaler Verlauf von der Farbe zu Schwarz</translation>
    </message>
    <message>
        <source>Horizontal Gradient from Color to White</source>
        <translation>Horizontaler Verlauf von der Farbe zu Weiß</translation>
    </message>
    <message>
        <source>Vertical Gradient from Black to Color</source>
        <translation>Vertikaler Verlauf von Schwarz zur Farbe</translation>
    </message>
    <message>
        <source>Vertical Gradient from White to Color</source>
        <translation>Vertikaler Verlauf von Weiß zur Farbe</translation>
    </message>
    <message>
        <source>Vertical Gradient from Color to Black</source>
        <translation>Vertikaler Verlauf von der Farbe zu Schwarz</translation>
    </message>
    <message>
        <source>Vertical Gradient from Color to White</source>
        <translation>Vertikaler Verlauf von der Farbe zu Weiß</translation>
    </message>
    <message>
        <source>Gradient Direction</source>
        <translation>Verlaufsrichtung</translation>
    </message>
    <message>
        <source>Single Direction</source>
        <translation>Eine Richtung</translation>
    </message>
    <message>
        <source>Bi-direction</source>
        <translation>Beide Richtungen</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Plain</source>
        <translation>Flach</translation>
    </message>
    <message>
        <source>Raised</source>
        <translation>Erhöht</translation>
    </message>
    <message>
        <source>Sunken</source>
        <translation>Vertieft</translation>
    </message>
    <message>
        <source>Item&apos;s Background:</source>
        <translation>Hintergrund des Eintrags:</translation>
    </message>
    <message>
        <source>Copy from Normal</source>
        <translation>Von „Normal“ übernehmen</translation>
    </message>
    <message>
        <source>Apply to...</source>
        <translation>Anwenden auf...</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>The sub menus below this menu</source>
        <translation>Die Untermenüs unter diesem Menü</translation>
    </message>
    <message>
        <source>Every menu at this depth</source>
        <translation>Jedes Menü auf dieser Ebene</translation>
    </message>
    <message>
        <source>The whole tree</source>
        <translation>Den ganzen Baum</translation>
    </message>
    <message>
        <source>Apply to</source>
        <translation>Anwenden auf</translation>
    </message>
    <message>
        <source>Apply to:</source>
        <translation>Anwenden auf:</translation>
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
    <name>CMenuStylePage</name>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Item Width:</source>
        <translation>Eintragsbreite:</translation>
    </message>
    <message>
        <source>Item Height:</source>
        <translation>Eintragshöhe:</translation>
    </message>
    <message>
        <source>Border Thick:</source>
        <translation>Rahmenstärke:</translation>
    </message>
    <message>
        <source>Item Gaps:</source>
        <translation>Eintragsabstand:</translation>
    </message>
    <message>
        <source>Transparent and without Border</source>
        <translation>Transparent, ohne Rahmen</translation>
    </message>
    <message>
        <source>Transparent and with Border</source>
        <translation>Transparent, mit Rahmen</translation>
    </message>
    <message>
        <source>Fullfilled Color and without Border</source>
        <translation>Farbig gefüllt, ohne Rahmen</translation>
    </message>
    <message>
        <source>Fullfilled Color and with Border</source>
        <translation>Farbig gefüllt, mit Rahmen</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertikal</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Background Color:</source>
        <translation>Hintergrundfarbe:</translation>
    </message>
    <message>
        <source>Background Style:</source>
        <translation>Hintergrundstil:</translation>
    </message>
    <message>
        <source>Items Align:</source>
        <translation>Anordnung der Einträge:</translation>
    </message>
    <message>
        <source>Display Menu</source>
        <translation>Menü anzeigen</translation>
    </message>
    <message>
        <source>The Corner&apos;s X-coordinate:</source>
        <translation>X-Koordinate der Ecke:</translation>
    </message>
    <message>
        <source>The Corner&apos;s Y-coordinate:</source>
        <translation>Y-Koordinate der Ecke:</translation>
    </message>
</context>
<context>
    <name>CMenuTreeModel</name>
    <message>
        <source>top-level Menu</source>
        <translation>Hauptmenü</translation>
    </message>
</context>
<context>
    <name>CWebPathFileDialog</name>
    <message>
        <source>Web Path:</source>
        <translation>Webpfad:</translation>
    </message>
    <message>
        <source>Image Files(*.GIF,*.JPG.*.JPEG,*.PNG,*.WEBP,*.SVG) | *.gif;*.jpg;*.jpeg;*.png;*.webp;*.svg ||</source>
        <translation>Bilddateien(*.GIF,*.JPG.*.JPEG,*.PNG,*.WEBP,*.SVG) | *.gif;*.jpg;*.jpeg;*.png;*.webp;*.svg ||</translation>
    </message>
</context>
</TS>
