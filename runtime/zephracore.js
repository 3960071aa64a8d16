/*
 * zephracore.js: runs the menus that Brimble Zephra writes into web pages, with HTML and CSS.
 *
 * Add one line to the page, WEBPATH being the folder the widget's support files were copied to
 * (the applet's code base):
 *
 *     <script src="WEBPATH/zephracore.js" defer></script>
 *
 * When the document has been parsed, every <applet code="zephracore.class"> element is replaced by
 * a <nav> box of the applet's width, height and alignment that holds the menus, read from the
 * applet's <param> lines. A nav may not stand in a paragraph: when the applet's parent is a <p>,
 * the box goes right after it with the paragraph's alignment (in its place when the paragraph held
 * nothing else). Blocks added to the page later are turned into menus by window.zephraInit(root),
 * which handles the applets inside root (default: the whole document) and returns the boxes it
 * made; window.zephraDestroy(root) removes the boxes under root with their listeners and rules
 * and puts their applets back, so that zephraInit can make them again.
 *
 * Every cell carries data-zephra-item="M/K": the numbers of its menu and item in the block, as in
 * the name of its line ("I" M "-" K).
 *
 * Reading the parameters
 *   Values are cut at commas; in every field "~@^`" stands for a comma and "|_#`" for a line
 *   break. Numbers are read as C's atoi reads them and kept within +-100000; a colour that is not
 *   six hexadecimal digits takes the default. Menus come from "Misc": the menu count, the item
 *   count of every menu and one parent link per menu ("-n" top level, "j-n" below the item of
 *   global index j). Links that name a menu or item not present, name one a second time, or do
 *   not point from a menu to a later one (the writer numbers menus in pre-order, so anything
 *   else would be a cycle) are ignored; menus that no link reaches are not shown. A missing menu
 *   or item style takes the defaults of a new menu; an item whose line is missing keeps its cell
 *   empty. Nothing in a damaged block makes the script throw or loop: counts are bounded by the
 *   number of param lines, nesting by 1000 levels.
 *
 * Geometry (pixels, relative to the applet box for top-level menus and to the top-left corner of
 *   the opening item's cell for sub menus)
 *   n shown items of cell size w x h and gap g: stacked, the menu is w wide and n(h+g)-g high;
 *   side by side, n(w+g)-g wide and h high; background code "11" adds one pixel to both. The
 *   corner code says which corner lies at (x, y): 0 top-left, 1 top-right, 2 bottom-right,
 *   3 bottom-left (any other value: top-left). Item k's cell starts k(h+g) below (or k(w+g)
 *   right of) the menu's top-left corner.
 *
 * Looks
 *   Applet: background colour; image tiled from the top-left corner, or once at (X, Y); the sound
 *     plays once at start (where the browser allows it).
 *   Menu background code: first digit 0 transparent, 1 filled with the menu colour; second digit
 *     2 draws a border of the border width (at least 1 pixel) in the menu colour around the menu
 *     rectangle, outside it, so the cells keep their places.
 *   Item background: 0 transparent, 1 the state colour, 2-9 CSS linear gradients between black or
 *     white and the colour: "Horizontal" runs from left to right, "Vertical" from top to bottom.
 *     Single direction goes from the first colour to the second across the cell; bi-direction
 *     goes from the first colour at both edges to the second in the middle.
 *   Item border: plain none; raised a one-pixel bevel, light at top and left, dark at bottom and
 *     right (inset shadows, inside the cell); sunken the same bevel reversed.
 *   Font: TimesRoman serif, Helvetica sans-serif, Courier monospace, at the given size in pixels;
 *     style 1 bold, 2 italic.
 *   Text effects (text shadows in black or white, whichever stands off the text colour more):
 *     Outline a one-pixel ring; Sunken light below right and dark above left; Bulge dark below
 *     right and light above left; With Shadow a soft black shadow two pixels below right.
 *   Text and image: each aligned left, centre or right in the cell and centred vertically; the
 *     offset is the distance from the left edge (left), from the right edge (right) or a shift to
 *     the right (centre). Labels keep their line breaks and blanks; both are clipped to the cell.
 *   State images: the mouse-over image falls back on the normal one, the clicked image on the
 *     mouse-over one.
 *
 * Behaviour and accessibility
 *   The box is a nav landmark named after the applet (its alt, title or name attribute, else
 *   "Menu", numbered when a page holds several). Every menu is a list; items with a link are
 *   links (target frame from the item; "_blank" in any case opens with noopener), items that only
 *   open a sub menu are buttons, items with neither are disabled buttons. A link that also opens a
 *   sub menu gets a small expand button beside it, named "<label> sub menu": the link follows its
 *   address, the button opens the sub menu (disclosure navigation: openers carry aria-expanded and
 *   aria-controls). The description is the item's tooltip and accessible description; an item
 *   without a label is named by its description, else its link. The link to the page shown (the
 *   same address apart from the fragment) carries aria-current="page" and shows its clicked look.
 *   Top-level menus are always shown. A sub menu opens when the pointer rests on its item,
 *   closes when the pointer has left the item and the sub menu, opens when its item gets the
 *   keyboard focus and on a click or tap of its button (a second tap, or Enter or Space, closes
 *   it); menus may reach beyond the box, which does not cut them. A sub menu that would pass the
 *   right or bottom edge of the viewport opens on the other side of its item or moves up; one
 *   taller than the viewport scrolls within itself. Escape closes the innermost open sub menu and
 *   returns the focus to its item (menus the pointer opened close with Escape wherever the focus
 *   is). Arrow keys: along a menu they move between its items (Home, End to the ends), across it
 *   towards where sub menus open (Down below a horizontal bar, Right beside a vertical menu) they
 *   open the item's sub menu and move into it, and the other way they go back to its item.
 *   On a right-to-left page (dir="rtl" on the applet or above it) everything mirrors: menus are
 *   placed from the right, left and right alignment swap, sub menus open leftwards, and so do
 *   the arrow keys.
 *   Collapsed form: when the menus need more room than the box's container gives (or the
 *   viewport), the box shows one menu button instead (44 by 44 pixels, named like the box), which
 *   opens a vertical panel of every menu as accordions in the menus' colours and the items' looks;
 *   it switches back when there is room. data-zephra-collapse on the applet: "never", or a width
 *   in pixels below which to collapse. A link to the page shown closes the panel.
 *   Mouse-over look on hover, focus and while the item's sub menu is open; clicked look while
 *   pressed. Sounds fail quietly where the browser does not allow them yet. With
 *   prefers-reduced-motion there is no transition; the only delays are hover intent's.
 *   While item or background images load, the loading message and (when asked for) a progress
 *   bar stand in the box; the menus show once every image has loaded or failed, or after four
 *   seconds at most.
 *
 * Links, images and sounds resolve against the page, as the web paths of the widget are written.
 * Every text goes into the page through textContent and attributes; links with a scheme other
 * than http, https, mailto, ftp, file or news are not followed.
 */
(function () {
    'use strict';

    // A page that loads the script twice (two widgets, each with its line) runs it once.
    if (typeof window.zephraInit === 'function') return;

    var CLASS_FILE = 'zephracore.class';
    var COMMA = '~@^`';
    var LINE_BREAK = '|_#`';
    var LIMIT = 100000;
    var MAX_DEPTH = 1000;
    var OPEN_DELAY = 150;
    var CLOSE_DELAY = 400;
    var LOAD_TIMEOUT = 4000;
    var FONTS = ['serif', 'sans-serif', 'monospace'];
    var SAFE_SCHEMES = /^(https?|mailto|ftp|file|news):$/i;

    var boxCount = 0;
    var boxes = [];
    var idCount = 0;
    var styleCount = 0;
    var escapeWatched = false;

    // ---- Reading values ------------------------------------------------------------------

    function unescapeField(text) {
        if (text.indexOf('~') >= 0) text = text.split(COMMA).join(',');
        if (text.indexOf('|') >= 0) text = text.split(LINE_BREAK).join('\n');
        return text;
    }

    function fieldsOf(value) {
        if (!value) return [];
        var parts = value.split(',');
        for (var i = 0; i < parts.length; i++) parts[i] = unescapeField(parts[i]);
        return parts;
    }

    function field(fields, index) {
        var text = fields[index];
        return typeof text === 'string' ? text : '';
    }

    // Like C's atoi, kept within +-LIMIT.
    function toNumber(text, fallback) {
        var m = /^\s*([+-]?\d+)/.exec(text || '');
        if (!m) return fallback === undefined ? 0 : fallback;
        var n = parseInt(m[1], 10);
        if (!(n > -LIMIT)) return -LIMIT;
        if (!(n < LIMIT)) return LIMIT;
        return n;
    }

    function toColour(text, fallback) {
        return /^[0-9a-fA-F]{6}$/.test(text || '') ? '#' + text.toLowerCase() : fallback;
    }

    function digit(text, index, fallback) {
        var c = (text || '').charAt(index);
        return c >= '0' && c <= '9' ? c.charCodeAt(0) - 48 : fallback;
    }

    // Menu style: colour, background code, orientation, corner, x, y, width, height, gap, border.
    function readMenuStyle(value) {
        var f = fieldsOf(value);
        var code = field(f, 1);
        return {
            back: toColour(field(f, 0), '#000000'),
            filled: code.length === 2 ? code.charAt(0) === '1' : false,
            bordered: code.length === 2 ? code.charAt(1) === '2' : false,
            grows: code === '11',
            vertical: toNumber(field(f, 2)) !== 1,
            corner: toNumber(field(f, 3)),
            x: f.length > 4 ? toNumber(field(f, 4)) : 40,
            y: f.length > 5 ? toNumber(field(f, 5)) : 15,
            w: Math.max(0, f.length > 6 ? toNumber(field(f, 6)) : 80),
            h: Math.max(0, f.length > 7 ? toNumber(field(f, 7)) : 20),
            gap: f.length > 8 ? toNumber(field(f, 8)) : 5,
            border: Math.max(0, toNumber(field(f, 9)))
        };
    }

    // One state of the item style: twelve fields from base.
    function readLook(f, base) {
        var codes = field(f, base + 2);
        var aligns = field(f, base + 7);
        var size = toNumber(field(f, base + 5), 14);
        return {
            back: toColour(field(f, base), '#000000'),
            text: toColour(field(f, base + 1), '#ffffff'),
            gradient: digit(codes, 0, 1),
            background: digit(codes, 1, 1),
            border: digit(codes, 2, 1) - 1,
            effect: toNumber(field(f, base + 3)),
            font: toNumber(field(f, base + 4)),
            size: size > 0 ? Math.min(size, 1000) : 14,
            fontStyle: toNumber(field(f, base + 6)),
            imageAlign: digit(aligns, 0, 0),
            textAlign: digit(aligns, 1, 0),
            imageOffset: toNumber(field(f, base + 8)),
            textOffset: toNumber(field(f, base + 9))
        };
    }

    // Label, description, three images, two sounds, target, link.
    function readItem(value) {
        var f = fieldsOf(value);
        return {
            label: field(f, 0),
            description: field(f, 1),
            imageNormal: field(f, 2),
            imageOver: field(f, 3),
            imageClick: field(f, 4),
            soundOver: field(f, 5),
            soundClick: field(f, 6),
            target: field(f, 7),
            link: field(f, 8)
        };
    }

    // The shape of one block: numbered menu records linked into a forest. Styles and items are
    // read only when a menu is built (prepare), so a large tree costs little before it is shown.
    function readTree(params, paramCount) {
        var misc = params.get('Misc');
        var entries = misc ? misc.split(',') : [];
        var count = entries.length ? toNumber(entries[0]) : 0;
        var guessed = !misc || !/^\s*[+-]?\d/.test(entries[0]);
        var m, k;
        if (guessed) {
            // No shape at all: the menus found in a row from 0, the first one at the top.
            count = 0;
            while ((params.has('MStyle-' + count) || params.has('I' + count + '-0')) && count < paramCount)
                count++;
        }
        count = Math.max(0, Math.min(count, paramCount));
        var menus = [];
        var total = 0;
        for (m = 0; m < count; m++) {
            var itemCount = 0;
            if (guessed) {
                while (params.has('I' + m + '-' + itemCount) && itemCount < paramCount) itemCount++;
            } else {
                itemCount = toNumber(entries[1 + m]);
            }
            // Every item needs a line of its own: no block holds more items than param lines.
            itemCount = Math.max(0, Math.min(itemCount, paramCount - total));
            menus.push({number: m, count: itemCount, base: total, linked: false, items: null});
            total += itemCount;
        }
        var owners = new Int32Array(total);
        for (m = 0; m < count; m++) {
            for (k = 0; k < menus[m].count; k++) owners[menus[m].base + k] = m;
        }
        var tops = [];
        var subs = new Map();
        if (guessed) {
            if (menus.length) {
                menus[0].linked = true;
                tops.push(menus[0]);
            }
        } else {
            for (var i = 1 + count; i < entries.length; i++) {
                var entry = entries[i];
                var dash = entry.indexOf('-');
                if (dash < 0) continue;
                var n = /^\d+$/.test(entry.slice(dash + 1)) ? toNumber(entry.slice(dash + 1)) : -1;
                var target = n >= 0 && n < menus.length ? menus[n] : null;
                if (!target || target.linked) continue;
                if (dash === 0) {
                    target.linked = true;
                    tops.push(target);
                    continue;
                }
                var j = /^\d+$/.test(entry.slice(0, dash)) ? toNumber(entry.slice(0, dash)) : -1;
                // Menus are numbered in pre-order, so a sub menu always has a larger number than
                // the menu of its item; any other link would close a cycle.
                if (j < 0 || j >= total || subs.has(j) || owners[j] >= n) continue;
                target.linked = true;
                subs.set(j, target);
            }
        }
        return {tops: tops, subs: subs};
    }

    // Reads the style and the items of a menu record, once.
    function prepare(box, menu) {
        if (menu.items) return menu;
        var params = box.params;
        menu.style = readMenuStyle(params.get('MStyle-' + menu.number) || '000000,01,0,0,40,15,80,20,5,0');
        menu.looksValue = params.get('IStyle-' + menu.number) || '';
        menu.items = [];
        for (var k = 0; k < menu.count; k++) {
            menu.items.push({menu: menu, k: k, line: params.get('I' + menu.number + '-' + k) || '',
                             sub: box.subs.get(menu.base + k) || null});
        }
        return menu;
    }

    // ---- Geometry ------------------------------------------------------------------------

    function menuRect(style, n) {
        var w, h;
        if (style.vertical) {
            w = style.w;
            h = n * (style.h + style.gap) - style.gap;
        } else {
            w = n * (style.w + style.gap) - style.gap;
            h = style.h;
        }
        if (style.grows) {
            w += 1;
            h += 1;
        }
        var left = style.x, top = style.y;
        if (style.corner === 1) left -= w;
        else if (style.corner === 2) { left -= w; top -= h; }
        else if (style.corner === 3) top -= h;
        return {left: left, top: top, width: Math.max(0, w), height: Math.max(0, h)};
    }

    // ---- Styles --------------------------------------------------------------------------

    var BASE_CSS = [
        '.zephra-box{position:relative;display:inline-block;z-index:10;text-align:left;',
        'line-height:normal;font-size:0;box-sizing:content-box;padding:0;margin:0;border:0}',
        '.zephra-box>.zpanel{position:absolute;left:0;top:0;right:0;bottom:0}',
        '.zephra-box>.ztog{display:none}',
        '.zephra-box ul{position:absolute;list-style:none;margin:0;padding:0;box-sizing:border-box}',
        '.zephra-box ul[hidden]{display:none}',
        '.zephra-box li{position:absolute;margin:0;padding:0}',
        '.zephra-box .zc{position:absolute;left:0;top:0;width:100%;height:100%;margin:0;padding:0;',
        'border:0;box-sizing:border-box;overflow:hidden;display:block;text-decoration:none;',
        'cursor:pointer;text-align:left;font:inherit;-webkit-tap-highlight-color:transparent}',
        '.zephra-box .zc[aria-disabled=true]{cursor:default}',
        '.zephra-box :is(.zc,.zx,.ztog):focus{outline:none}',
        '.zephra-box :is(.zc,.zx,.ztog):focus-visible{outline:2px solid currentColor;outline-offset:-3px}',
        '.zephra-box .zt{position:absolute;top:50%;white-space:pre;pointer-events:none}',
        '.zephra-box .zi{position:absolute;top:50%;transform:translateY(-50%);pointer-events:none;',
        'max-width:none;border:0}',
        '.zephra-box .zio,.zephra-box .zic{display:none}',
        '.zephra-box .zc:is(:hover,:focus,.zopen) .zio{display:block}',
        '.zephra-box .zc:is(:hover,:focus,.zopen) .zin{display:none}',
        '.zephra-box .zc:is(:active,.zdown,.zcur) .zic{display:block}',
        '.zephra-box .zc:is(:active,.zdown,.zcur) :is(.zin,.zio){display:none}',
        // The expand button beside a link that also opens a sub menu: a chevron in the text colour.
        '.zephra-box .zx{position:absolute;top:0;right:0;width:20px;max-width:40%;height:100%;margin:0;',
        'padding:0;border:0;background:transparent;cursor:pointer;z-index:1;',
        '-webkit-tap-highlight-color:transparent}',
        '.zephra-box.zrtl .zx{right:auto;left:0}',
        '.zephra-box .zx::before{content:"";position:absolute;left:50%;top:50%;width:5px;height:5px;',
        'border:solid currentColor;border-width:0 2px 2px 0;transform:translate(-50%,-75%) rotate(45deg)}',
        '.zephra-box .zx[aria-expanded=true]::before{transform:translate(-50%,-25%) rotate(225deg)}',
        '.zephra-load{position:absolute;inset:0;z-index:100000;display:flex;flex-direction:column;',
        'align-items:center;justify-content:center;gap:6px;font:12px sans-serif}',
        '.zephra-load .zbar{width:60%;max-width:200px;height:8px;border:1px solid currentColor;',
        'box-sizing:border-box}',
        '.zephra-load .zfill{height:100%;width:0;background:currentColor}',
        '.zephra-box.zephra-loading>.zpanel{visibility:hidden}',
        // Collapsed: a menu button, then one vertical panel of accordions in the menus' colours.
        '.zephra-box.zcol{display:block!important;width:auto!important;height:auto!important;',
        'float:none!important;background-image:none!important;min-height:44px}',
        '.zephra-box.zcol>.ztog{display:block;position:relative;width:44px;height:44px;margin:0;',
        'padding:0;border:0;background:transparent;cursor:pointer;font:inherit}',
        '.zephra-box.zrtl.zcol>.ztog{margin-left:auto}',
        '.zephra-box.zcol>.ztog::before{content:"";position:absolute;left:11px;top:14px;width:22px;',
        'height:2px;background:currentColor;box-shadow:0 7px 0 currentColor,0 14px 0 currentColor}',
        '.zephra-box.zcol>.zpanel{display:none;position:static;overflow:auto;overscroll-behavior:contain;',
        'max-height:calc(100vh - 44px)}',
        '.zephra-box.zcol.zshow>.zpanel{display:block}',
        '.zephra-box.zcol ul{position:static!important;width:auto!important;height:auto!important;',
        'max-height:none!important;overflow:visible!important;outline:0!important;',
        'background:var(--zb)!important}',
        '.zephra-box.zcol ul ul{padding-inline-start:16px}',
        '.zephra-box.zcol li{position:relative!important;left:auto!important;right:auto!important;',
        'top:auto!important;width:auto!important;height:auto!important}',
        '.zephra-box.zcol .zc{position:relative;display:flex;align-items:center;gap:6px;width:100%;',
        'height:auto;min-height:44px;padding:4px 8px;text-align:start}',
        '.zephra-box.zcol .zsplit>.zc{padding-inline-end:52px}',
        '.zephra-box.zcol .zx{width:44px;max-width:none;height:44px}',
        '.zephra-box.zcol .zt{position:static!important;transform:none!important;margin:0!important;',
        'white-space:pre-wrap;text-align:start!important}',
        '.zephra-box.zcol .zi{position:static!important;transform:none!important;margin:0!important}',
        '@media (prefers-reduced-motion:no-preference){.zephra-box .zx::before{transition:transform .15s}}',
        '@media (prefers-reduced-motion:reduce){.zephra-box,.zephra-box *{transition:none!important;',
        'animation:none!important;scroll-behavior:auto!important}}'
    ].join('');

    // One style sheet for every box of the page. Rules go in one by one through insertRule:
    // appending text to the element would make the browser parse the whole sheet again for
    // every menu, which grows with the square of the number of distinct styles.
    function sheetOf(doc) {
        var style = doc.getElementById('zephracore-style');
        if (!style) {
            style = doc.createElement('style');
            style.id = 'zephracore-style';
            style.textContent = BASE_CSS;
            (doc.head || doc.documentElement).appendChild(style);
        }
        return style;
    }

    function insertRules(box, rules) {
        if (!rules.length) return;
        var style = sheetOf(box.doc);
        var sheet = style.sheet;
        if (!sheet) {
            // Not rendered (no browsing context): plain text is all there is.
            style.appendChild(box.doc.createTextNode(rules.join('\n')));
            return;
        }
        var list = sheet.cssRules;
        for (var i = 0; i < rules.length; i++) {
            try {
                var at = sheet.insertRule(rules[i], list.length);
                box.cssRules.push(list[at]);
            } catch (e) {
                // A rule this browser cannot read leaves its look to the defaults.
            }
        }
    }

    function removeRules(box) {
        var style = box.doc.getElementById('zephracore-style');
        var sheet = style && style.sheet;
        if (!sheet || !box.cssRules.length) return;
        var mine = new Set(box.cssRules);
        for (var i = sheet.cssRules.length - 1; i >= 0; i--) {
            if (mine.has(sheet.cssRules[i])) sheet.deleteRule(i);
        }
        box.cssRules = [];
    }

    function gradient(look) {
        var b = look.background;
        if (b < 2 || b > 9) return '';
        var direction = b <= 5 ? 'to right' : 'to bottom';
        var kind = (b - 2) % 4; // black to colour, white to colour, colour to black, colour to white
        var from = kind === 0 ? '#000000' : kind === 1 ? '#ffffff' : look.back;
        var to = kind === 0 || kind === 1 ? look.back : kind === 2 ? '#000000' : '#ffffff';
        if (look.gradient === 0) return 'linear-gradient(' + direction + ',' + from + ',' + to + ')';
        return 'linear-gradient(' + direction + ',' + from + ',' + to + ' 50%,' + from + ')';
    }

    function isLight(hex) {
        var r = parseInt(hex.substr(1, 2), 16), g = parseInt(hex.substr(3, 2), 16),
            b = parseInt(hex.substr(5, 2), 16);
        return r * 299 + g * 587 + b * 114 > 128000;
    }

    function effect(look) {
        var ring = isLight(look.text) ? '#000000' : '#ffffff';
        var light = 'rgba(255,255,255,0.8)', dark = 'rgba(0,0,0,0.7)';
        switch (look.effect) {
        case 1: return '1px 0 0 ' + ring + ',-1px 0 0 ' + ring + ',0 1px 0 ' + ring + ',0 -1px 0 ' + ring;
        case 2: return '-1px -1px 0 ' + dark + ',1px 1px 0 ' + light;
        case 3: return '1px 1px 0 ' + dark + ',-1px -1px 0 ' + light;
        case 4: return '2px 2px 2px rgba(0,0,0,0.75)';
        default: return 'none';
        }
    }

    function bevel(border) {
        var light = 'rgba(255,255,255,0.85)', dark = 'rgba(0,0,0,0.55)';
        if (border === 1) return 'inset 1px 1px 0 ' + light + ',inset -1px -1px 0 ' + dark;
        if (border === 2) return 'inset 1px 1px 0 ' + dark + ',inset -1px -1px 0 ' + light;
        return 'none';
    }

    // Declarations for the cell, its text and its image in one state. On a right-to-left page
    // left and right alignment swap, with the menus.
    function lookCss(look, rtl) {
        var g = gradient(look);
        var background = look.background === 0 ? 'transparent' : g ? look.back + ' ' + g : look.back;
        var textAlign = rtl && look.textAlign !== 1 ? 2 - look.textAlign : look.textAlign;
        var imageAlign = rtl && look.imageAlign !== 1 ? 2 - look.imageAlign : look.imageAlign;
        return {
            cell: 'background:' + background + ';color:' + look.text + ';box-shadow:' +
                bevel(look.border) + ';font-family:' + (FONTS[look.font] || 'serif') +
                ';font-size:' + look.size + 'px;font-weight:' + (look.fontStyle === 1 ? 'bold' : 'normal') +
                ';font-style:' + (look.fontStyle === 2 ? 'italic' : 'normal') + ';text-shadow:' +
                effect(look) + ';',
            color: look.text,
            text: alignCss(textAlign, rtl && textAlign === 1 ? -look.textOffset : look.textOffset, true),
            image: alignCss(imageAlign, rtl && imageAlign === 1 ? -look.imageOffset : look.imageOffset, false)
        };
    }

    function alignCss(align, offset, text) {
        if (align === 1) {
            return 'left:50%;right:auto;margin-left:' + offset + 'px;transform:translate(-50%,-50%);' +
                (text ? 'text-align:center;' : '');
        }
        if (align === 2) {
            return 'left:auto;right:' + offset + 'px;margin-left:0;transform:translateY(-50%);' +
                (text ? 'text-align:right;' : '');
        }
        return 'left:' + offset + 'px;right:auto;margin-left:0;transform:translateY(-50%);' +
            (text ? 'text-align:left;' : '');
    }

    // One class per distinct item style and cell size; many menus share one. Each rule goes into
    // rules on its own.
    function styleClass(box, menu, rules) {
        var key = menu.looksValue + '|' + menu.style.w + 'x' + menu.style.h;
        var name = box.classes.get(key);
        if (name) return name;
        name = 'zs' + (++styleCount);
        box.classes.set(key, name);
        var f = fieldsOf(menu.looksValue);
        var states = [lookCss(readLook(f, 0), box.rtl), lookCss(readLook(f, 12), box.rtl),
                      lookCss(readLook(f, 24), box.rtl)];
        var sel = '.' + name + '>li>.zc';
        var over = [':hover', ':focus', '.zopen'];
        var down = [':active', '.zdown', '.zcur'];
        function list(suffixes, tail) {
            return suffixes.map(function (s) { return sel + s + tail; }).join(',');
        }
        var expander = '.' + name + '>li>.zx';
        rules.push('.' + name + '>li{width:' + menu.style.w + 'px;height:' + menu.style.h + 'px}');
        rules.push(sel + '{' + states[0].cell + '}');
        rules.push(sel + ' .zt{' + states[0].text + '}');
        rules.push(sel + ' .zi{' + states[0].image + '}');
        rules.push(list(over, '') + '{' + states[1].cell + '}');
        rules.push(list(over, ' .zt') + '{' + states[1].text + '}');
        rules.push(list(over, ' .zi') + '{' + states[1].image + '}');
        rules.push(list(down, '') + '{' + states[2].cell + '}');
        rules.push(list(down, ' .zt') + '{' + states[2].text + '}');
        rules.push(list(down, ' .zi') + '{' + states[2].image + '}');
        rules.push(expander + '{color:' + states[0].color + '}');
        rules.push(expander + ':is(:hover,:focus,[aria-expanded=true]),' + list(over, '+.zx') +
                   '{color:' + states[1].color + '}');
        return name;
    }

    // ---- Building ------------------------------------------------------------------------

    function safeUrl(doc, text) {
        if (!text) return '';
        try {
            var url = new URL(text, doc.baseURI);
            return SAFE_SCHEMES.test(url.protocol) ? url.href : '';
        } catch (e) {
            return '';
        }
    }

    function addImage(box, cell, src, cls) {
        var img = box.doc.createElement('img');
        img.className = 'zi ' + cls;
        img.alt = '';
        img.decoding = 'async';
        img.src = src;
        box.images.add(img.src);
        cell.appendChild(img);
    }

    // The page's own address without its fragment: links to it mark the current page.
    function pageAddress(doc) {
        return String(doc.URL || '').split('#')[0];
    }

    function samePage(box, href) {
        return !!href && href.split('#')[0] === box.page;
    }

    function buildItem(box, item, depth, menuEl) {
        var doc = box.doc;
        var data = item.line ? readItem(item.line) : null;
        var li = doc.createElement('li');
        var style = item.menu.style;
        var step = style.vertical ? style.h + style.gap : style.w + style.gap;
        var side = box.rtl ? 'right:' : 'left:';
        li.style.cssText = style.vertical ? side + '0;top:' + item.k * step + 'px'
                                          : side + item.k * step + 'px;top:0';
        menuEl.appendChild(li);
        if (!data) return null;

        var opens = item.sub && depth + 1 < MAX_DEPTH && hasContent(box, item.sub);
        var href = safeUrl(doc, data.link);
        var cell;
        if (href) {
            cell = doc.createElement('a');
            cell.href = href;
            var target = data.target;
            var keyword = target.toLowerCase();
            if (target && keyword !== '_self') {
                cell.target = target;
                // Target keywords are read without regard to case, so "_BLANK" opens a new
                // window too, and must not hand it this page.
                if (keyword === '_blank') cell.rel = 'noopener';
            }
            if (samePage(box, href)) {
                cell.setAttribute('aria-current', 'page');
                cell.classList.add('zcur');
            }
        } else {
            cell = doc.createElement('button');
            cell.type = 'button';
            if (!opens) cell.setAttribute('aria-disabled', 'true');
        }
        cell.classList.add('zc');
        cell.setAttribute('data-zephra-item', item.menu.number + '/' + item.k);
        var name = data.label.replace(/\s+/g, ' ').trim();
        if (!name) {
            name = data.description.trim() || data.link.trim() || 'Menu item';
            cell.setAttribute('aria-label', name);
        }
        if (data.description) cell.title = data.description;

        var normal = data.imageNormal && safeUrl(doc, data.imageNormal);
        var over = (data.imageOver && safeUrl(doc, data.imageOver)) || normal;
        var click = (data.imageClick && safeUrl(doc, data.imageClick)) || over;
        if (normal || over || click) {
            if (normal === over && over === click) {
                addImage(box, cell, normal, 'zall');
            } else {
                if (normal) addImage(box, cell, normal, 'zin');
                if (over) addImage(box, cell, over, 'zio');
                if (click) addImage(box, cell, click, 'zic');
            }
        }
        if (data.label) {
            var span = doc.createElement('span');
            span.className = 'zt';
            span.textContent = data.label;
            cell.appendChild(span);
        }
        var sounds = null;
        if (data.soundOver || data.soundClick) {
            sounds = {over: safeUrl(doc, data.soundOver), click: safeUrl(doc, data.soundClick)};
        }
        li.appendChild(cell);
        var record = {li: li, cell: cell, opener: null, href: href, sounds: sounds, sub: null, pending: null};
        box.itemData.set(cell, record);
        li.zRecord = record;
        if (opens) {
            var opener = cell;
            if (href) {
                // A link keeps its address; a button of its own beside it opens the sub menu.
                opener = doc.createElement('button');
                opener.type = 'button';
                opener.className = 'zx';
                opener.setAttribute('aria-label', name + ' sub menu');
                li.appendChild(opener);
                li.className = 'zsplit';
                box.itemData.set(opener, record);
            }
            record.opener = opener;
            opener.setAttribute('aria-expanded', 'false');
            opener.setAttribute('aria-controls', box.nav.id + '-m' + item.sub.number);
            record.pending = {menu: item.sub, depth: depth + 1, li: li};
            box.queue.push(record);
        }
    }

    function buildMenu(box, menu, depth, parentEl, rules) {
        var doc = box.doc;
        prepare(box, menu);
        var ul = doc.createElement('ul');
        var rect = menuRect(menu.style, menu.items.length);
        ul.className = 'zm ' + styleClass(box, menu, rules);
        var css = (box.rtl ? 'right:' : 'left:') + rect.left + 'px;top:' + rect.top + 'px;width:' +
            rect.width + 'px;height:' + rect.height + 'px;--zb:' + menu.style.back + ';';
        if (menu.style.filled) css += 'background:' + menu.style.back + ';';
        if (menu.style.bordered) {
            css += 'outline:' + Math.max(1, menu.style.border) + 'px solid ' + menu.style.back + ';';
        }
        if (depth > 0) css += 'z-index:' + depth + ';';
        ul.style.cssText = css;
        ul.zPlace = {x: rect.left, y: rect.top};
        ul.zVertical = menu.style.vertical;
        ul.setAttribute('data-menu', String(menu.number));
        parentEl.appendChild(ul);
        for (var i = 0; i < menu.items.length; i++) {
            try {
                buildItem(box, menu.items[i], depth, ul);
            } catch (e) {
                // A broken item leaves its cell empty; the others are still built.
            }
        }
        return ul;
    }

    // The direction of the applet's place: the nearest dir attribute above it.
    function isRightToLeft(applet) {
        var holder = applet.closest ? applet.closest('[dir]') : null;
        return !!holder && (holder.getAttribute('dir') || '').trim().toLowerCase() === 'rtl';
    }

    // When the box collapses into its menu button: "never", a width in pixels (collapse while the
    // room is narrower), or by default whenever the menus do not fit.
    function collapseRule(applet) {
        var value = (applet.getAttribute('data-zephra-collapse') || '').trim().toLowerCase();
        if (value === 'never') return -1;
        var width = toNumber(value, 0);
        return width > 0 ? width : 0;
    }

    function buildBox(block) {
        var applet = block.applet, params = block.params;
        var doc = applet.ownerDocument;
        var box = {doc: doc, classes: new Map(), images: new Set(), itemData: new WeakMap(),
                   audio: new Map(), queue: [], queued: 0, cssRules: [], applet: applet,
                   rtl: isRightToLeft(applet), collapse: collapseRule(applet), collapsed: false,
                   page: pageAddress(doc), dead: false};
        var nav = doc.createElement('nav');
        box.nav = nav;
        boxCount++;
        var id = applet.id;
        var holder = id ? doc.getElementById(id) : null;
        if (!id || (holder && holder !== applet)) {
            do {
                id = 'zephra-box-' + (++idCount);
            } while (doc.getElementById(id));
        }
        nav.id = id;
        nav.className = 'zephra-box' + (box.rtl ? ' zrtl' : '') + (applet.className ? ' ' + applet.className : '');
        var label = applet.getAttribute('alt') || applet.getAttribute('title') ||
            applet.getAttribute('name') || (boxCount > 1 ? 'Menu ' + boxCount : 'Menu');
        nav.setAttribute('aria-label', label);

        var width = applet.getAttribute('width') || '';
        var height = applet.getAttribute('height') || '';
        var percent = /^\s*\d+%\s*$/.test(width);
        box.width = percent ? 0 : Math.max(0, toNumber(width, 0));
        var css = 'width:' + (percent ? width.trim() : box.width + 'px') +
            ';height:' + (/^\s*\d+%\s*$/.test(height) ? height.trim() : Math.max(0, toNumber(height, 0)) + 'px') + ';';
        var align = (applet.getAttribute('align') || 'baseline').toLowerCase();
        if (align === 'left' || align === 'right') css += 'float:' + align + ';';
        else if (align === 'absmiddle' || align === 'middle') css += 'vertical-align:middle;';
        else if (align === 'texttop') css += 'vertical-align:text-top;';
        else if (align === 'absbottom' || align === 'bottom') css += 'vertical-align:bottom;';
        else if (align === 'top') css += 'vertical-align:top;';
        else css += 'vertical-align:baseline;';
        box.floats = align === 'left' || align === 'right';

        var ap = fieldsOf(params.get('ApStyle') || '');
        box.back = toColour(field(ap, 0), '#000000');
        css += 'background-color:' + box.back + ';color:' + (isLight(box.back) ? '#000000' : '#ffffff') + ';';
        nav.style.cssText = css;
        var image = safeUrl(doc, field(ap, 2));
        if (image) {
            nav.style.backgroundImage = 'url("' + image.replace(/["\\\n\r]/g, encodeURIComponent) + '")';
            if (toNumber(field(ap, 3)) === 1) {
                nav.style.backgroundRepeat = 'repeat';
                nav.style.backgroundPosition = '0 0';
            } else {
                nav.style.backgroundRepeat = 'no-repeat';
                nav.style.backgroundPosition = toNumber(field(ap, 4)) + 'px ' + toNumber(field(ap, 5)) + 'px';
            }
            box.images.add(image);
        }
        box.backgroundSound = safeUrl(doc, field(ap, 6));
        box.progressBar = field(ap, 7) === '' ? true : toNumber(field(ap, 7)) !== 0;
        box.loadingMessage = field(ap, 8);

        // The menu button of the collapsed form, and the panel that holds the menus.
        var toggle = doc.createElement('button');
        toggle.type = 'button';
        toggle.className = 'ztog';
        toggle.setAttribute('aria-label', label);
        toggle.setAttribute('aria-expanded', 'false');
        toggle.setAttribute('aria-controls', id + '-panel');
        var panel = doc.createElement('div');
        panel.className = 'zpanel';
        panel.id = id + '-panel';
        nav.appendChild(toggle);
        nav.appendChild(panel);
        box.toggle = toggle;
        box.panel = panel;

        var tops = [];
        box.params = params;
        box.subs = new Map();
        try {
            var tree = readTree(params, block.count);
            tops = tree.tops;
            box.subs = tree.subs;
        } catch (e) {
            tops = [];
        }
        // The room the menus need beside the box: the extent of the top-level menus.
        var least = 0, most = box.width;
        var rules = [];
        for (var t = 0; t < tops.length; t++) {
            if (!hasContent(box, tops[t])) continue;
            try {
                var rect = menuRect(tops[t].style, tops[t].items.length);
                least = Math.min(least, rect.left);
                most = Math.max(most, rect.left + rect.width);
                buildMenu(box, tops[t], 0, panel, rules);
            } catch (e) {
                // Whatever was built of this menu stays; the rest of the block still renders.
            }
        }
        box.need = most - least;
        addRules(box, rules);
        return box;
    }

    function hasContent(box, menu) {
        prepare(box, menu);
        for (var i = 0; i < menu.items.length; i++) {
            if (menu.items[i].line) return true;
        }
        return false;
    }

    function addRules(box, rules) {
        var scope = '#' + cssId(box.nav.id) + ' .zs';
        for (var i = 0; i < rules.length; i++) rules[i] = rules[i].replace(/\.zs/g, scope);
        insertRules(box, rules);
    }

    // Sub menus are built when they first open, or before that while the page is idle: the
    // first layout needs only the top-level menus. Rules made on the way go to rules when given
    // (the idle builder inserts a step's rules together), else straight into the sheet.
    function ensureSub(box, record, rules) {
        if (!record.pending) return record.sub;
        var job = record.pending;
        record.pending = null;
        var own = rules || [];
        try {
            var ul = buildMenu(box, job.menu, job.depth, job.li, own);
            ul.hidden = true;
            ul.id = box.nav.id + '-m' + job.menu.number;
            record.sub = ul;
        } catch (e) {
            record.opener.removeAttribute('aria-expanded');
            record.opener.removeAttribute('aria-controls');
            if (record.opener !== record.cell && record.opener.parentNode) {
                record.opener.parentNode.removeChild(record.opener);
            }
            record.opener = null;
        }
        if (!rules) addRules(box, own);
        return record.sub;
    }

    function buildIdle(box) {
        // A page that is never idle still gets its sub menus, a step at least every half second.
        var later = window.requestIdleCallback ? function (f) { return requestIdleCallback(f, {timeout: 500}); }
            : function (f) {
                return setTimeout(function () { f({timeRemaining: function () { return 8; }}); }, 1);
            };
        function step(deadline) {
            if (box.dead) return;
            var rules = [];
            var until = deadline.didTimeout ? Date.now() + 8 : 0;
            while (box.queued < box.queue.length) {
                ensureSub(box, box.queue[box.queued], rules);
                box.queue[box.queued++] = null;
                var spent = until ? Date.now() >= until : deadline.timeRemaining() < 1;
                if (spent && box.queued < box.queue.length) {
                    addRules(box, rules);
                    later(step);
                    return;
                }
            }
            addRules(box, rules);
            box.queue = [];
            box.queued = 0;
            box.nav.setAttribute('data-zephra-ready', '');
        }
        later(step);
    }

    function cssId(id) {
        return window.CSS && CSS.escape ? CSS.escape(id) : id.replace(/[^\w-]/g, '_');
    }

    // ---- Loading message ------------------------------------------------------------------

    function showLoading(box) {
        var total = box.images.size;
        if (!total) return;
        var doc = box.doc, nav = box.nav;
        var overlay = doc.createElement('div');
        overlay.className = 'zephra-load';
        overlay.setAttribute('role', 'status');
        var message = doc.createElement('span');
        message.textContent = box.loadingMessage;
        overlay.appendChild(message);
        var fill = null, bar = null;
        if (box.progressBar) {
            bar = doc.createElement('div');
            bar.className = 'zbar';
            bar.setAttribute('role', 'progressbar');
            bar.setAttribute('aria-label', box.loadingMessage.trim() || 'Loading');
            bar.setAttribute('aria-valuemin', '0');
            bar.setAttribute('aria-valuemax', String(total));
            bar.setAttribute('aria-valuenow', '0');
            fill = doc.createElement('div');
            fill.className = 'zfill';
            bar.appendChild(fill);
            overlay.appendChild(bar);
        }
        overlay.style.color = isLight(box.back) ? '#000000' : '#ffffff';
        nav.classList.add('zephra-loading');
        nav.appendChild(overlay);
        var done = 0, finished = false;
        function finish() {
            if (finished) return;
            finished = true;
            nav.classList.remove('zephra-loading');
            if (overlay.parentNode) overlay.parentNode.removeChild(overlay);
        }
        function one() {
            done++;
            if (bar) {
                bar.setAttribute('aria-valuenow', String(done));
                fill.style.width = Math.round(100 * done / total) + '%';
            }
            if (done >= total) finish();
        }
        setTimeout(finish, LOAD_TIMEOUT);
        box.images.forEach(function (src) {
            var probe = new Image();
            probe.onload = probe.onerror = one;
            probe.src = src;
        });
    }

    // ---- Behaviour -----------------------------------------------------------------------

    function play(box, url) {
        if (!url) return;
        try {
            var audio = box.audio.get(url);
            if (!audio) {
                audio = new Audio(url);
                box.audio.set(url, audio);
            }
            audio.currentTime = 0;
            var started = audio.play();
            if (started && started.catch) started.catch(function () {});
        } catch (e) {
            // Sound is a decoration: the browser may refuse it until the visitor interacts.
        }
    }

    // The item record of the cell or expand button that holds node.
    function recordOf(box, node) {
        while (node && node !== box.nav) {
            if (node.classList && (node.classList.contains('zc') || node.classList.contains('zx'))) {
                return box.itemData.get(node) || null;
            }
            node = node.parentNode;
        }
        return null;
    }

    function cellOf(box, node) {
        var record = recordOf(box, node);
        return record ? record.cell : null;
    }

    function liOf(box, node) {
        while (node && node !== box.nav) {
            if (node.tagName === 'LI') return node;
            node = node.parentNode;
        }
        return null;
    }

    function subOf(li) {
        var last = li.lastElementChild;
        return last && last.tagName === 'UL' ? last : null;
    }

    function cellIn(li) {
        return li.zRecord ? li.zRecord.cell : null;
    }

    function close(li) {
        var sub = subOf(li);
        if (!sub || sub.hidden) return;
        if (sub.zOpen) close(sub.zOpen);
        sub.hidden = true;
        var record = li.zRecord;
        if (record) {
            record.cell.classList.remove('zopen');
            if (record.opener) record.opener.setAttribute('aria-expanded', 'false');
        }
        var menu = li.parentNode;
        if (menu.zOpen === li) menu.zOpen = null;
    }

    function open(box, li) {
        var record = li.zRecord;
        var sub = record ? ensureSub(box, record) : null;
        if (!sub) return;
        var menu = li.parentNode;
        if (menu.zOpen && menu.zOpen !== li) close(menu.zOpen);
        menu.zOpen = li;
        if (!sub.hidden) return;
        sub.hidden = false;
        record.cell.classList.add('zopen');
        record.opener.setAttribute('aria-expanded', 'true');
        if (!box.collapsed) keepOnScreen(box, li, sub);
    }

    // A sub menu that would pass the right or bottom edge of the viewport (the left edge on a
    // right-to-left page) opens on the other side of its item or moves up; where it fits, the
    // model's place holds. One taller than the viewport scrolls within itself.
    function keepOnScreen(box, li, sub) {
        var place = sub.zPlace;
        var side = box.rtl ? 'right' : 'left';
        sub.style[side] = place.x + 'px';
        sub.style.top = place.y + 'px';
        sub.style.maxHeight = '';
        sub.style.overflowY = '';
        var root = box.doc.documentElement;
        var vw = root.clientWidth, vh = window.innerHeight || root.clientHeight;
        if (!vw || !vh) return;
        var item = li.getBoundingClientRect();
        var r = sub.getBoundingClientRect();
        var w = r.width, h = r.height;
        var left = r.left;
        if (r.right > vw || r.left < 0) {
            // Mirrored about the item: the same distance from its other edge.
            var mirrored = box.rtl ? item.right - (item.width - place.x - w) - w
                                   : item.left + item.width - place.x - w;
            var bad = Math.max(0, r.right - vw) + Math.max(0, -r.left);
            var worse = Math.max(0, mirrored + w - vw) + Math.max(0, -mirrored);
            if (worse < bad) left = mirrored;
            if (left + w > vw) left = vw - w;
            if (left < 0) left = 0;
            sub.style[side] = (box.rtl ? item.right - left - w : left - item.left) + 'px';
        }
        if (r.bottom > vh) {
            var top = Math.max(0, vh - h);
            sub.style.top = (place.y + top - r.top) + 'px';
            if (h > vh) {
                sub.style.maxHeight = vh + 'px';
                sub.style.overflowY = 'auto';
            }
        }
    }

    function closeAll(box) {
        var menus = box.panel.children;
        for (var i = 0; i < menus.length; i++) {
            if (menus[i].zOpen) close(menus[i].zOpen);
        }
    }

    // Closes every open sub menu that does not hold li, keeping the ones on its path.
    function keepPath(box, li) {
        var node = li;
        while (node && node !== box.nav) {
            if (node.tagName === 'UL' && node.zOpen && !node.zOpen.contains(li)) close(node.zOpen);
            if (node.tagName === 'LI' && node !== li) {
                var owner = node.parentNode;
                if (owner.zOpen && owner.zOpen !== node) close(owner.zOpen);
            }
            node = node.parentNode;
        }
        var menus = box.panel.children;
        for (var i = 0; i < menus.length; i++) {
            if (menus[i].zOpen && !menus[i].contains(li)) close(menus[i].zOpen);
        }
    }

    function cancel(li, name) {
        if (li[name]) {
            clearTimeout(li[name]);
            li[name] = 0;
        }
    }

    // ---- Collapsed form ------------------------------------------------------------------

    function showPanel(box, shown) {
        if (!shown) closeAll(box);
        box.nav.classList.toggle('zshow', shown);
        box.toggle.setAttribute('aria-expanded', shown ? 'true' : 'false');
    }

    function setCollapsed(box, collapsed) {
        if (box.collapsed === collapsed) return;
        var inside = box.nav.contains(box.doc.activeElement);
        closeAll(box);
        box.collapsed = collapsed;
        showPanel(box, false);
        box.nav.classList.toggle('zcol', collapsed);
        if (collapsed) {
            // Places a sub menu took to stay on screen belong to the side-by-side form.
            var subs = box.panel.querySelectorAll('ul ul');
            for (var i = 0; i < subs.length; i++) {
                subs[i].style.maxHeight = '';
                subs[i].style.overflowY = '';
            }
        }
        if (inside && collapsed) box.toggle.focus();
    }

    // The room the box gets: its container's content width, at most the viewport's.
    function room(box) {
        var root = box.doc.documentElement;
        var width = root.clientWidth || Infinity;
        var parent = box.nav.parentElement;
        if (parent && parent !== root) {
            var cs = window.getComputedStyle(parent);
            var inner = parent.clientWidth - (parseFloat(cs.paddingLeft) || 0) - (parseFloat(cs.paddingRight) || 0);
            if (parent.clientWidth > 0 && inner < width) width = inner;
        }
        return width;
    }

    function fit(box) {
        if (box.dead || box.collapse < 0) return;
        var space = room(box);
        setCollapsed(box, box.collapse > 0 ? space < box.collapse : box.need > space);
    }

    // Watches the container and the viewport once the box is in the page. Changes wait for the
    // next frame, since a change made while the observer reports would resize what it watches.
    // Where the screen itself is too narrow (phones, strong zoom) the first look is taken at
    // once, so that the bar never shows there; it costs a layout, which wider screens are spared.
    function watch(box, signal) {
        if (box.collapse < 0) return;
        var screenWidth = window.screen ? screen.width : 0;
        if (!screenWidth || (box.collapse > 0 ? screenWidth < box.collapse : box.need > screenWidth)) fit(box);
        var frame = 0;
        var check = function () {
            if (frame) return;
            frame = requestAnimationFrame(function () {
                frame = 0;
                fit(box);
            });
        };
        if (window.ResizeObserver) {
            box.observer = new ResizeObserver(check);
            if (box.nav.parentElement) box.observer.observe(box.nav.parentElement);
            box.observer.observe(box.doc.documentElement);
        } else {
            window.addEventListener('resize', check, {signal: signal});
        }
    }

    // ---- Keyboard ------------------------------------------------------------------------

    function cellsOf(menu) {
        var cells = [];
        for (var c = menu.firstElementChild; c; c = c.nextElementSibling) {
            var inner = c.tagName === 'LI' ? cellIn(c) : null;
            if (inner) cells.push(inner);
        }
        return cells;
    }

    // Arrow keys: along a menu's direction they move between its items; across it, towards
    // where sub menus open, they open the item's sub menu and move into it, and the other way
    // they return to the item that opened the menu. The collapsed panel counts as vertical; on
    // a right-to-left page left and right swap.
    function arrow(box, record, key) {
        var li = record.li;
        var menu = li.parentNode;
        var vertical = box.collapsed || menu.zVertical;
        var forward = box.rtl ? 'ArrowLeft' : 'ArrowRight', backward = box.rtl ? 'ArrowRight' : 'ArrowLeft';
        var next = vertical ? 'ArrowDown' : forward, previous = vertical ? 'ArrowUp' : backward;
        var into = vertical ? forward : 'ArrowDown', back = vertical ? backward : 'ArrowUp';
        var cells = cellsOf(menu);
        var at = cells.indexOf(record.cell);
        if (key === next || key === previous || key === 'Home' || key === 'End') {
            var to = key === 'Home' ? 0 : key === 'End' ? cells.length - 1
                : (at + (key === next ? 1 : -1) + cells.length) % cells.length;
            if (cells[to]) cells[to].focus();
            return true;
        }
        if (key === into && record.opener) {
            keepPath(box, li);
            open(box, li);
            var first = record.sub ? cellsOf(record.sub)[0] : null;
            if (first) first.focus();
            return true;
        }
        if (key === back) {
            var parentLi = liOf(box, menu.parentNode);
            if (!parentLi) return false;
            close(parentLi);
            box.quietFocus = cellIn(parentLi);
            box.quietFocus.focus();
            return true;
        }
        return false;
    }

    // ---- Behaviour ------------------------------------------------------------------------

    function attach(box) {
        var nav = box.nav;
        var pointer = '';
        var pointerDown = false;
        var pressTimer = 0;
        var signal = box.abort ? box.abort.signal : undefined;
        var on = function (type, handler, capture) {
            nav.addEventListener(type, handler, {capture: !!capture, signal: signal});
        };
        box.quietFocus = null;

        on('pointerover', function (e) {
            if (e.pointerType === 'touch' || box.collapsed) return;
            var li = liOf(box, e.target);
            var pointed = cellOf(box, e.target);
            // Entering li (and every li around it that the pointer was outside of).
            for (var node = li; node; node = liOf(box, node.parentNode)) {
                if (e.relatedTarget && node.contains(e.relatedTarget)) break;
                cancel(node, 'zClose');
                var record = node.zRecord;
                if (record && record.cell === pointed && record.sounds) play(box, record.sounds.over);
                var closed = record && record.opener && (record.pending || (record.sub && record.sub.hidden));
                if (closed && !node.zOpenTimer) {
                    node.zOpenTimer = setTimeout(function (target) {
                        target.zOpenTimer = 0;
                        if (box.dead || box.collapsed) return;
                        keepPath(box, target);
                        open(box, target);
                    }, OPEN_DELAY, node);
                }
            }
        });
        on('pointerout', function (e) {
            if (e.pointerType === 'touch' || box.collapsed) return;
            for (var node = liOf(box, e.target); node; node = liOf(box, node.parentNode)) {
                if (e.relatedTarget && node.contains(e.relatedTarget)) break;
                cancel(node, 'zOpenTimer');
                var sub = subOf(node);
                if (sub && !sub.hidden && !node.contains(document.activeElement)) {
                    cancel(node, 'zClose');
                    node.zClose = setTimeout(function (target) {
                        target.zClose = 0;
                        if (!box.collapsed) close(target);
                    }, CLOSE_DELAY, node);
                }
            }
        });
        // Focus that a press moves to an item comes before its click (on touch, a good while
        // before): the click decides then, not the focus.
        on('pointerdown', function (e) {
            pointer = e.pointerType || 'mouse';
            pointerDown = true;
            clearTimeout(pressTimer);
            pressTimer = setTimeout(function () { pointerDown = false; }, 1000);
        });
        on('click', function (e) {
            if (e.target === box.toggle) {
                showPanel(box, !nav.classList.contains('zshow'));
                return;
            }
            var record = recordOf(box, e.target);
            if (!record) return;
            var how = pointer;
            pointer = '';
            pointerDown = false;
            var cell = record.cell;
            var onOpener = record.opener && record.opener.contains(e.target);
            if (!onOpener && cell.getAttribute('aria-disabled') === 'true') {
                e.preventDefault();
                return;
            }
            if (record.sounds) play(box, record.sounds.click);
            if (!onOpener && cell.tagName === 'A') {
                // A link to the page already shown only moves within it: the menus close.
                if (samePage(box, record.href)) {
                    closeAll(box);
                    if (box.collapsed) showPanel(box, false);
                }
                return;
            }
            if (!record.opener) return;
            var li = record.li;
            var hidden = !record.sub || record.sub.hidden;
            cancel(li, 'zOpenTimer');
            cancel(li, 'zClose');
            if (hidden) {
                keepPath(box, li);
                open(box, li);
            } else if (how !== 'mouse' || box.collapsed || onOpener) {
                close(li);
            }
        });
        on('focusin', function (e) {
            var record = recordOf(box, e.target);
            if (!record) return;
            var li = record.li;
            if (!box.collapsed) keepPath(box, li);
            var quiet = box.quietFocus === e.target || pointerDown || box.collapsed ||
                e.target !== record.cell;
            box.quietFocus = null;
            if (quiet) return;
            if (record.sounds) play(box, record.sounds.over);
            if (record.opener) open(box, li);
        });
        on('focusout', function (e) {
            if (!e.relatedTarget || !nav.contains(e.relatedTarget)) {
                if (!pointerDown && !box.collapsed) closeAll(box);
            }
        });
        on('keydown', function (e) {
            var record = recordOf(box, e.target);
            if (e.key === 'Escape' || e.key === 'Esc') {
                if (!record) {
                    closeAll(box);
                    if (box.collapsed && nav.classList.contains('zshow')) {
                        showPanel(box, false);
                        box.toggle.focus();
                    }
                    return;
                }
                var li = record.li;
                var sub = subOf(li);
                if (sub && !sub.hidden) {
                    close(li);
                    if (e.target !== record.cell && e.target !== record.opener) record.cell.focus();
                    e.preventDefault();
                    return;
                }
                var parentLi = liOf(box, li.parentNode);
                if (parentLi) {
                    close(parentLi);
                    box.quietFocus = cellIn(parentLi);
                    box.quietFocus.focus();
                    e.preventDefault();
                } else if (box.collapsed) {
                    showPanel(box, false);
                    box.toggle.focus();
                    e.preventDefault();
                }
                return;
            }
            if (!record) return;
            if ((e.key === 'Enter' || e.key === ' ') && e.target === record.cell) {
                record.cell.classList.add('zdown');
                return;
            }
            if (e.altKey || e.ctrlKey || e.metaKey) return;
            if (arrow(box, record, e.key)) e.preventDefault();
        });
        on('keyup', function (e) {
            var cell = cellOf(box, e.target);
            if (cell) cell.classList.remove('zdown');
        });
        on('blur', function (e) {
            var cell = cellOf(box, e.target);
            if (cell) cell.classList.remove('zdown');
        }, true);

        if (box.backgroundSound) {
            play(box, box.backgroundSound);
        }
        if (!escapeWatched) {
            escapeWatched = true;
            // Menus that the pointer opened close with Escape wherever the focus is.
            document.addEventListener('keydown', function (e) {
                if (e.key !== 'Escape' && e.key !== 'Esc') return;
                for (var i = 0; i < boxes.length; i++) {
                    if (!boxes[i].nav.contains(e.target) && !boxes[i].collapsed) closeAll(boxes[i]);
                }
            });
        }
        boxes.push(box);
        watch(box, signal);
    }

    // ---- Hooks for a live preview ---------------------------------------------------------
    // The program's preview pane replaces its block on every change and opens the way to the
    // item being edited; pages never need these.

    // Opens the sub menus that lead to cell and its own sub menu, closing the others, as the
    // pointer resting on each item of the way would. Answers whether cell is a menu cell.
    window.zephraOpen = function (cell) {
        for (var i = 0; i < boxes.length; i++) {
            var box = boxes[i];
            var data = box.nav.contains(cell) ? box.itemData.get(cell) : null;
            if (!data) continue;
            var way = [];
            for (var li = data.li; li; li = liOf(box, li.parentNode)) way.unshift(li);
            keepPath(box, data.li);
            for (var j = 0; j < way.length; j++) open(box, way[j]);
            return true;
        }
        return false;
    };

    // Forgets the boxes that are no longer in their document (a preview replaced them).
    window.zephraForget = function () {
        for (var i = boxes.length - 1; i >= 0; i--) {
            if (!boxes[i].nav.isConnected) boxes.splice(i, 1);
        }
    };

    // ---- Entry points --------------------------------------------------------------------

    // The applet's param lines, name to value as the browser decoded them; the first of two
    // lines with one name wins.
    function paramsOf(applet) {
        var params = new Map();
        var count = 0;
        for (var c = applet.firstElementChild; c; c = c.nextElementSibling) {
            if (c.tagName !== 'PARAM') continue;
            count++;
            var reflected = typeof c.name === 'string' && typeof c.value === 'string';
            var name = reflected ? c.name : c.getAttribute('name') || '';
            if (!params.has(name)) params.set(name, reflected ? c.value : c.getAttribute('value') || '');
        }
        return {params: params, count: count};
    }

    // HTML5 blocks: a <nav data-zephra> holding the param lines as one JSON object in
    // <script type="application/json" data-zephra>, and a list of links for visitors without
    // scripts. Each becomes a stand-in for an applet with the same param lines, width, height and
    // name, so it is read and built as an applet is; the whole nav, list included, is replaced by
    // the menu. A block whose JSON cannot be read stays as it is.
    function html5Blocks(root) {
        var found = [];
        var navs = root.querySelectorAll ? Array.prototype.slice.call(root.querySelectorAll('nav[data-zephra]')) : [];
        if (root.matches && root.matches('nav[data-zephra]')) navs.unshift(root);
        navs.forEach(function (nav) {
            var data = nav.querySelector('script[data-zephra]');
            var values;
            try {
                values = JSON.parse(data ? data.textContent : '');
            } catch (e) {
                return;
            }
            if (!values || typeof values !== 'object' || Array.isArray(values)) return;
            var first = null, last = null;
            Object.keys(values).forEach(function (name) {
                var line = {tagName: 'PARAM', name: name, value: String(values[name]), nextElementSibling: null};
                if (last) last.nextElementSibling = line; else first = line;
                last = line;
            });
            var attributes = {code: CLASS_FILE, align: 'baseline', width: nav.getAttribute('data-width'),
                              height: nav.getAttribute('data-height'), alt: nav.getAttribute('aria-label')};
            found.push({
                standIn: nav,
                ownerDocument: nav.ownerDocument, id: '', className: '', firstElementChild: first,
                parentNode: nav.parentNode && {replaceChild: function (box) { nav.parentNode.replaceChild(box, nav); }},
                getAttribute: function (name) { return attributes.hasOwnProperty(name) ? attributes[name] : null; }
            });
        });
        return found;
    }

    function isZephraApplet(applet) {
        var code = (applet.getAttribute('code') || '').trim().toLowerCase();
        return code === CLASS_FILE || code.slice(-CLASS_FILE.length - 1) === '/' + CLASS_FILE;
    }

    // Every block under root (root itself included), each as its element and its parameters:
    // {applet, params (name to value), count (param lines)}. Building reads nothing else.
    function findBlocks(root) {
        var list = root.getElementsByTagName ? root.getElementsByTagName('applet') : [];
        var applets = Array.prototype.slice.call(list);
        if (root.tagName && root.tagName.toLowerCase() === 'applet') applets.unshift(root);
        var blocks = [];
        for (var i = 0; i < applets.length; i++) {
            var applet = applets[i];
            if (!applet.parentNode || !isZephraApplet(applet)) continue;
            try {
                var read = paramsOf(applet);
                blocks.push({applet: applet, params: read.params, count: read.count});
            } catch (e) {
                // An applet that cannot be read stays as it is.
            }
        }
        html5Blocks(root).forEach(function (standIn) {
            var read = paramsOf(standIn);
            blocks.push({applet: standIn, params: read.params, count: read.count});
        });
        return blocks;
    }

    function onlyChild(parent, child) {
        for (var node = parent.firstChild; node; node = node.nextSibling) {
            if (node === child || node.nodeType === 8) continue;
            if (node.nodeType !== 3 || /\S/.test(node.nodeValue)) return false;
        }
        return true;
    }

    // Puts the box in the applet's place, but never inside a paragraph (a nav may not stand in
    // one): there it goes right after the paragraph, with the paragraph's alignment, and a
    // paragraph that held nothing else gives its place up. box.restore undoes it.
    function place(box) {
        var applet = box.applet, nav = box.nav, doc = box.doc;
        if (applet.standIn) {
            // An HTML5 block: the menu takes the place of the whole nav, list included.
            var block = applet.standIn;
            block.parentNode.replaceChild(nav, block);
            box.restore = function () { nav.parentNode.replaceChild(block, nav); };
            return;
        }
        var parent = applet.parentNode;
        if (!parent || parent.tagName !== 'P' || !parent.parentNode) {
            parent.replaceChild(nav, applet);
            box.restore = function () { nav.parentNode.replaceChild(applet, nav); };
            return;
        }
        var align = (parent.getAttribute('align') || parent.style.textAlign || '').toLowerCase();
        nav.style.display = 'block';
        nav.style.margin = '1rem 0';
        if (!box.floats && (align === 'center' || align === 'middle')) {
            nav.style.marginLeft = nav.style.marginRight = 'auto';
        } else if (!box.floats && align === 'right') {
            nav.style.marginLeft = 'auto';
        }
        if (onlyChild(parent, applet)) {
            parent.parentNode.replaceChild(nav, parent);
            box.restore = function () { nav.parentNode.replaceChild(parent, nav); };
        } else {
            var mark = doc.createComment('zephra');
            parent.replaceChild(mark, applet);
            parent.parentNode.insertBefore(nav, parent.nextSibling);
            box.restore = function () {
                if (mark.parentNode) mark.parentNode.replaceChild(applet, mark);
                if (nav.parentNode) nav.parentNode.removeChild(nav);
            };
        }
    }

    function init(root) {
        var made = [];
        try {
            var blocks = findBlocks(root || document);
            for (var i = 0; i < blocks.length; i++) {
                try {
                    var box = buildBox(blocks[i]);
                    box.abort = window.AbortController ? new AbortController() : null;
                    place(box);
                    attach(box);
                    showLoading(box);
                    buildIdle(box);
                    made.push(box.nav);
                } catch (e) {
                    // This applet stays as it was; the others are still turned into menus.
                }
            }
        } catch (e) {
            // Never let a damaged page stop its other scripts.
        }
        return made;
    }

    // Removes the menus made under root (default: the whole document) with their listeners and
    // rules, and puts their applets back, so that zephraInit can make them again. Returns how
    // many it removed.
    function destroy(root) {
        root = root || document;
        var removed = 0;
        for (var i = boxes.length - 1; i >= 0; i--) {
            var box = boxes[i];
            if (box.nav !== root && !(root.contains && root.contains(box.nav))) continue;
            boxes.splice(i, 1);
            box.dead = true;
            try {
                if (box.abort) box.abort.abort();
                if (box.observer) box.observer.disconnect();
                removeRules(box);
                if (box.nav.parentNode) box.restore();
            } catch (e) {
                // What could be undone is undone.
            }
            removed++;
        }
        return removed;
    }

    window.zephraInit = init;
    window.zephraDestroy = destroy;
    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', function () { init(document); });
    } else {
        init(document);
    }
})();
