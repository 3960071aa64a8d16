/*
 * The page side of the program's live preview (preview/menupreview.cpp). The page holds one
 * container; the program fills it with the widget's applet block and zephracore.js turns the
 * block into the menu a visitor gets. Everything the program and the page say to each other is
 * listed here.
 *
 * A cell address is "M-K": M is the menu's number in the block (the data-menu attribute of its
 * list), K the item's place among the menu's shown items. A path is a list of addresses from a
 * top-level menu down to one cell.
 *
 * Program to page (QWebEnginePage::runJavaScript, only these calls):
 *   zephraPreview.render(serial, block, path, desktop)
 *       Replaces the block and calls window.zephraInit on it, keeping the scroll position.
 *       A non-empty path is selected (see select); without one, the sub menus that were open
 *       are opened again where their cells still exist. Answers nothing; once the next frame is
 *       on screen the page calls host.rendered(serial). desktop (true at the Desktop width)
 *       keeps the full menu in a pane narrower than it (data-zephra-collapse="never").
 *   zephraPreview.select(path)
 *       Marks the cell at the end of path and opens the sub menus that lead to it and its own;
 *       an empty path, or one that names no cell, clears the mark.
 *   zephraPreview.state()
 *       Answers {selected: address or "", open: [addresses of the cells whose sub menu is
 *       open]} (the program's tests read it).
 *
 * Page to program (QWebChannel, object "host"):
 *   host.cellClicked(address)   a cell was clicked (the program selects its item).
 *   host.rendered(serial)       the frame after render(serial) has been drawn.
 *
 * Links never navigate: a click on one is stopped here (the program refuses navigation too).
 */
(function () {
    'use strict';

    var container = document.getElementById('zephra-preview-block');
    var host = null;
    var waiting = [];
    var marked = null;

    function tell(name, value) {
        if (host) host[name](value);
        else waiting.push([name, value]);
    }

    if (window.QWebChannel && window.qt && window.qt.webChannelTransport) {
        new window.QWebChannel(window.qt.webChannelTransport, function (channel) {
            host = channel.objects.host;
            var calls = waiting;
            waiting = [];
            calls.forEach(function (call) { host[call[0]](call[1]); });
        });
    }

    function box() {
        return container.querySelector('nav.zephra-box');
    }

    function addressOf(cell) {
        var li = cell.parentNode;
        var ul = li && li.parentNode;
        if (!ul || !ul.hasAttribute || !ul.hasAttribute('data-menu')) return '';
        return ul.getAttribute('data-menu') + '-' + Array.prototype.indexOf.call(ul.children, li);
    }

    function cellAt(nav, address) {
        var parts = /^(\d+)-(\d+)$/.exec(String(address));
        if (!parts) return null;
        var ul = nav.querySelector('ul.zm[data-menu="' + parts[1] + '"]');
        var li = ul ? ul.children[Number(parts[2])] : null;
        var cell = li && li.tagName === 'LI' ? li.firstElementChild : null;
        return cell && cell.classList.contains('zc') ? cell : null;
    }

    // Opens the way along path; answers the cell at its end, or null where it breaks off.
    function openPath(path) {
        var nav = box();
        var cell = null;
        if (!nav || !path || !path.length) return null;
        for (var i = 0; i < path.length; i++) {
            cell = cellAt(nav, path[i]);
            if (!cell) return null;
            if (window.zephraOpen) window.zephraOpen(cell);
        }
        return cell;
    }

    function openCells() {
        var nav = box();
        if (!nav) return [];
        return Array.prototype.map.call(nav.querySelectorAll('.zc[aria-expanded="true"]'), addressOf);
    }

    function select(path) {
        if (marked) marked.classList.remove('zephra-preview-mark');
        marked = openPath(path);
        if (marked) marked.classList.add('zephra-preview-mark');
    }

    function render(serial, block, path, desktop) {
        var x = window.scrollX;
        var y = window.scrollY;
        var open = openCells();
        marked = null;
        container.innerHTML = block;
        // At the desktop preset the author sees the full menu, even in a pane narrower than it.
        if (desktop) {
            var blocks = container.querySelectorAll('applet, nav[data-zephra]');
            for (var i = 0; i < blocks.length; i++) blocks[i].setAttribute('data-zephra-collapse', 'never');
        }
        if (window.zephraInit) window.zephraInit(container);
        if (window.zephraForget) window.zephraForget();
        if (path && path.length) select(path);
        else if (open.length) openPath(open);
        window.scrollTo(x, y);
        requestAnimationFrame(function () {
            requestAnimationFrame(function () { tell('rendered', serial); });
        });
    }

    function state() {
        return {selected: marked && marked.isConnected ? addressOf(marked) : '', open: openCells()};
    }

    document.addEventListener('click', function (e) {
        var node = e.target;
        var link = null;
        var cell = null;
        for (; node && node !== document; node = node.parentNode) {
            if (!link && node.tagName === 'A') link = node;
            if (!cell && node.classList && node.classList.contains('zc')) cell = node;
        }
        if (link) e.preventDefault();
        if (cell) tell('cellClicked', addressOf(cell));
    }, true);

    window.zephraPreview = {render: render, select: select, state: state};
})();
