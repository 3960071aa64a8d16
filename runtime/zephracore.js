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
 *   it switches back when there is room. data-zephra-collapse on the applet (on the nav of an
 *   HTML5 block): "never", or a width in pixels below which to collapse. A link to the page shown closes the panel.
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
 *
 * The script has no build step: this file is what pages load (zephracore.min.js, made from it
 * at build time, behaves the same). Loaded by node (no document), it touches nothing and hands
 * its pure parts to module.exports: reading param lines and fields, the menu tree, geometry
 * and looks, which tests/unit/ checks without a browser.
 */
(function () {
    'use strict';

    const CLASS_FILE = 'zephracore.class';
    const COMMA = '~@^`';
    const LINE_BREAK = '|_#`';
    const LIMIT = 100000;
    const MAX_DEPTH = 1000;
    const OPEN_DELAY = 150;
    const CLOSE_DELAY = 400;
    const LOAD_TIMEOUT = 4000;
    const FONTS = ['serif', 'sans-serif', 'monospace'];
    const SAFE_SCHEMES = /^(https?|mailto|ftp|file|news):$/i;
    // The style of a menu whose MStyle line is missing: that of a new menu.
    const NEW_MENU_STYLE = '000000,01,0,0,40,15,80,20,5,0';

    // ---- Reading values ------------------------------------------------------------------
    // Everything down to the looks works on strings, maps and plain objects only: under node
    // it is what module.exports hands to the unit tests.

    function unescapeField(text) {
        if (text.indexOf('~') >= 0) text = text.split(COMMA).join(',');
        if (text.indexOf('|') >= 0) text = text.split(LINE_BREAK).join('\n');
        return text;
    }

    function fieldsOf(value) {
        if (!value) return [];
        const parts = value.split(',');
        for (let i = 0; i < parts.length; i++) parts[i] = unescapeField(parts[i]);
        return parts;
    }

    function field(fields, index) {
        const text = fields[index];
        return typeof text === 'string' ? text : '';
    }

    // Like C's atoi, kept within +-LIMIT.
    function toNumber(text, fallback = 0) {
        const m = /^\s*([+-]?\d+)/.exec(text || '');
        if (!m) return fallback;
        const n = parseInt(m[1], 10);
        if (!(n > -LIMIT)) return -LIMIT;
        if (!(n < LIMIT)) return LIMIT;
        return n;
    }

    function toColour(text, fallback) {
        return /^[0-9a-fA-F]{6}$/.test(text || '') ? '#' + text.toLowerCase() : fallback;
    }

    function digit(text, index, fallback) {
        const c = (text || '').charAt(index);
        return c >= '0' && c <= '9' ? c.charCodeAt(0) - 48 : fallback;
    }

    // Applet style: background colour, (unused), image, tiled, image x, image y, sound, progress
    // bar, loading message. Web paths stay as written; the box resolves them against the page.
    function readAppletStyle(value) {
        const f = fieldsOf(value);
        return {
            back: toColour(field(f, 0), '#000000'),
            image: field(f, 2),
            tiled: toNumber(field(f, 3)) === 1,
            imageX: toNumber(field(f, 4)),
            imageY: toNumber(field(f, 5)),
            sound: field(f, 6),
            progressBar: field(f, 7) === '' ? true : toNumber(field(f, 7)) !== 0,
            loadingMessage: field(f, 8)
        };
    }

    // Menu style: colour, background code, orientation, corner, x, y, width, height, gap, border.
    function readMenuStyle(value) {
        const f = fieldsOf(value);
        const code = field(f, 1);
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
        const codes = field(f, base + 2);
        const aligns = field(f, base + 7);
        const size = toNumber(field(f, base + 5), 14);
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
        const f = fieldsOf(value);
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

    // The param lines from first on (an element and its next siblings, or objects shaped like
    // them), name to value as the browser decoded them; the first of two lines with one name wins.
    function readParamLines(first) {
        const params = new Map();
        let count = 0;
        for (let c = first; c; c = c.nextElementSibling) {
            if (c.tagName !== 'PARAM') continue;
            count++;
            const reflected = typeof c.name === 'string' && typeof c.value === 'string';
            const name = reflected ? c.name : c.getAttribute('name') || '';
            if (!params.has(name)) params.set(name, reflected ? c.value : c.getAttribute('value') || '');
        }
        return {params: params, count: count};
    }

    // The param lines of an HTML5 block: one JSON object, name to value. Null when the text is
    // not such an object.
    function readJsonParams(text) {
        let values;
        try {
            values = JSON.parse(text);
        } catch {
            return null;
        }
        if (!values || typeof values !== 'object' || Array.isArray(values)) return null;
        const params = new Map();
        for (const name of Object.keys(values)) params.set(name, String(values[name]));
        return {params: params, count: params.size};
    }

    // When the box collapses into its menu button, from data-zephra-collapse: -1 never, a width
    // in pixels (collapse while the room is narrower), or 0: whenever the menus do not fit.
    function collapseRule(value) {
        const text = (value || '').trim().toLowerCase();
        if (text === 'never') return -1;
        const width = toNumber(text, 0);
        return width > 0 ? width : 0;
    }

    // The shape of one block: numbered menu records linked into a forest. Styles and items are
    // read only when a menu is built (prepareMenu), so a large tree costs little before it is
    // shown.
    function readTree(params, paramCount) {
        const misc = params.get('Misc');
        const entries = misc ? misc.split(',') : [];
        let count = entries.length ? toNumber(entries[0]) : 0;
        const guessed = !misc || !/^\s*[+-]?\d/.test(entries[0]);
        if (guessed) {
            // No shape at all: the menus found in a row from 0, the first one at the top.
            count = 0;
            while ((params.has('MStyle-' + count) || params.has('I' + count + '-0')) && count < paramCount)
                count++;
        }
        count = Math.max(0, Math.min(count, paramCount));
        const menus = [];
        let total = 0;
        for (let m = 0; m < count; m++) {
            let itemCount = 0;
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
        const owners = new Int32Array(total);
        for (let m = 0; m < count; m++) {
            for (let k = 0; k < menus[m].count; k++) owners[menus[m].base + k] = m;
        }
        const tops = [];
        const subs = new Map();
        if (guessed) {
            if (menus.length) {
                menus[0].linked = true;
                tops.push(menus[0]);
            }
            return {tops: tops, subs: subs};
        }
        for (let i = 1 + count; i < entries.length; i++) {
            const entry = entries[i];
            const dash = entry.indexOf('-');
            if (dash < 0) continue;
            const n = /^\d+$/.test(entry.slice(dash + 1)) ? toNumber(entry.slice(dash + 1)) : -1;
            const target = n >= 0 && n < menus.length ? menus[n] : null;
            if (!target || target.linked) continue;
            if (dash === 0) {
                target.linked = true;
                tops.push(target);
                continue;
            }
            const j = /^\d+$/.test(entry.slice(0, dash)) ? toNumber(entry.slice(0, dash)) : -1;
            // Menus are numbered in pre-order, so a sub menu always has a larger number than the
            // menu of its item; any other link would close a cycle.
            if (j < 0 || j >= total || subs.has(j) || owners[j] >= n) continue;
            target.linked = true;
            subs.set(j, target);
        }
        return {tops: tops, subs: subs};
    }

    // Reads the style and the items of a menu record, once. subs: the sub menus by global item
    // index, from readTree.
    function prepareMenu(menu, params, subs) {
        if (menu.items) return menu;
        menu.style = readMenuStyle(params.get('MStyle-' + menu.number) || NEW_MENU_STYLE);
        menu.looksValue = params.get('IStyle-' + menu.number) || '';
        menu.items = [];
        for (let k = 0; k < menu.count; k++) {
            menu.items.push({menu: menu, k: k, line: params.get('I' + menu.number + '-' + k) || '',
                             sub: subs.get(menu.base + k) || null});
        }
        return menu;
    }

    // Whether any item of the menu has a line: a menu of empty cells is not shown.
    function hasContent(menu, params, subs) {
        prepareMenu(menu, params, subs);
        for (let i = 0; i < menu.items.length; i++) {
            if (menu.items[i].line) return true;
        }
        return false;
    }

    // ---- Geometry ------------------------------------------------------------------------

    function menuRect(style, n) {
        let w, h;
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
        let left = style.x, top = style.y;
        if (style.corner === 1) left -= w;
        else if (style.corner === 2) { left -= w; top -= h; }
        else if (style.corner === 3) top -= h;
        return {left: left, top: top, width: Math.max(0, w), height: Math.max(0, h)};
    }

    // Where item k's cell starts within its menu.
    function cellOffset(style, k) {
        const step = style.vertical ? style.h + style.gap : style.w + style.gap;
        return style.vertical ? {x: 0, y: k * step} : {x: k * step, y: 0};
    }

    // The room the menus need beside a box of the given width: from the leftmost to the
    // rightmost edge of the box and the top-level menus' rectangles.
    function roomNeeded(width, rects) {
        let least = 0, most = width;
        for (const rect of rects) {
            least = Math.min(least, rect.left);
            most = Math.max(most, rect.left + rect.width);
        }
        return most - least;
    }

    // The box's own size and place from the applet's width, height and align attributes:
    // width in pixels (0 for a percentage, which follows the container), the CSS, and whether
    // it floats.
    function boxLayout(width, height, align) {
        width = width || '';
        height = height || '';
        const percent = /^\s*\d+%\s*$/.test(width);
        const pixels = percent ? 0 : Math.max(0, toNumber(width, 0));
        let css = 'width:' + (percent ? width.trim() : pixels + 'px') +
            ';height:' + (/^\s*\d+%\s*$/.test(height) ? height.trim() : Math.max(0, toNumber(height, 0)) + 'px') + ';';
        align = (align || 'baseline').toLowerCase();
        if (align === 'left' || align === 'right') css += 'float:' + align + ';';
        else if (align === 'absmiddle' || align === 'middle') css += 'vertical-align:middle;';
        else if (align === 'texttop') css += 'vertical-align:text-top;';
        else if (align === 'absbottom' || align === 'bottom') css += 'vertical-align:bottom;';
        else if (align === 'top') css += 'vertical-align:top;';
        else css += 'vertical-align:baseline;';
        return {width: pixels, css: css, floats: align === 'left' || align === 'right'};
    }

    // A sub menu that would pass the right or bottom edge of the viewport (the left edge on a
    // right-to-left page) opens on the other side of its item or moves up; where it fits, the
    // model's place holds. One taller than the viewport scrolls within itself.
    //   view: the viewport's width and height; item: the opening item's rectangle; sub: the sub
    //   menu's rectangle at the model's place; place: that place ({x, y}, from the item's left
    //   edge, or its right edge on a right-to-left page).
    // Answers the place to take and the height to scroll within (0: none).
    function placeOnScreen(view, item, sub, place, rtl) {
        const w = sub.width, h = sub.height;
        const result = {x: place.x, y: place.y, maxHeight: 0};
        if (sub.right > view.width || sub.left < 0) {
            // Mirrored about the item: the same distance from its other edge.
            const mirrored = rtl ? item.right - (item.width - place.x - w) - w
                                 : item.left + item.width - place.x - w;
            const bad = Math.max(0, sub.right - view.width) + Math.max(0, -sub.left);
            const worse = Math.max(0, mirrored + w - view.width) + Math.max(0, -mirrored);
            let left = worse < bad ? mirrored : sub.left;
            if (left + w > view.width) left = view.width - w;
            if (left < 0) left = 0;
            result.x = rtl ? item.right - left - w : left - item.left;
        }
        if (sub.bottom > view.height) {
            const top = Math.max(0, view.height - h);
            result.y = place.y + top - sub.top;
            if (h > view.height) result.maxHeight = view.height;
        }
        return result;
    }

    // The keys that move along a menu (next, previous), into the sub menu of an item (into) and
    // back to the item that opened the menu (back). The collapsed panel counts as vertical; on a
    // right-to-left page left and right swap.
    function arrowKeys(vertical, rtl) {
        const forward = rtl ? 'ArrowLeft' : 'ArrowRight', backward = rtl ? 'ArrowRight' : 'ArrowLeft';
        return {
            next: vertical ? 'ArrowDown' : forward,
            previous: vertical ? 'ArrowUp' : backward,
            into: vertical ? forward : 'ArrowDown',
            back: vertical ? backward : 'ArrowUp'
        };
    }

    // ---- Looks ---------------------------------------------------------------------------

    function gradient(look) {
        const b = look.background;
        if (b < 2 || b > 9) return '';
        const direction = b <= 5 ? 'to right' : 'to bottom';
        const kind = (b - 2) % 4; // black to colour, white to colour, colour to black, colour to white
        const from = kind === 0 ? '#000000' : kind === 1 ? '#ffffff' : look.back;
        const to = kind === 0 || kind === 1 ? look.back : kind === 2 ? '#000000' : '#ffffff';
        if (look.gradient === 0) return 'linear-gradient(' + direction + ',' + from + ',' + to + ')';
        return 'linear-gradient(' + direction + ',' + from + ',' + to + ' 50%,' + from + ')';
    }

    function isLight(hex) {
        const r = parseInt(hex.substr(1, 2), 16), g = parseInt(hex.substr(3, 2), 16),
            b = parseInt(hex.substr(5, 2), 16);
        return r * 299 + g * 587 + b * 114 > 128000;
    }

    function effect(look) {
        const ring = isLight(look.text) ? '#000000' : '#ffffff';
        const light = 'rgba(255,255,255,0.8)', dark = 'rgba(0,0,0,0.7)';
        switch (look.effect) {
        case 1: return '1px 0 0 ' + ring + ',-1px 0 0 ' + ring + ',0 1px 0 ' + ring + ',0 -1px 0 ' + ring;
        case 2: return '-1px -1px 0 ' + dark + ',1px 1px 0 ' + light;
        case 3: return '1px 1px 0 ' + dark + ',-1px -1px 0 ' + light;
        case 4: return '2px 2px 2px rgba(0,0,0,0.75)';
        default: return 'none';
        }
    }

    function bevel(border) {
        const light = 'rgba(255,255,255,0.85)', dark = 'rgba(0,0,0,0.55)';
        if (border === 1) return 'inset 1px 1px 0 ' + light + ',inset -1px -1px 0 ' + dark;
        if (border === 2) return 'inset 1px 1px 0 ' + dark + ',inset -1px -1px 0 ' + light;
        return 'none';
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

    // Declarations for the cell, its text and its image in one state. On a right-to-left page
    // left and right alignment swap, with the menus.
    function lookCss(look, rtl) {
        const g = gradient(look);
        const background = look.background === 0 ? 'transparent' : g ? look.back + ' ' + g : look.back;
        const textAlign = rtl && look.textAlign !== 1 ? 2 - look.textAlign : look.textAlign;
        const imageAlign = rtl && look.imageAlign !== 1 ? 2 - look.imageAlign : look.imageAlign;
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

    // The rules of the style class name: cells of w x h pixels in the three looks of the item
    // style looksValue (normal, mouse-over, clicked), one rule a string.
    function styleRules(name, looksValue, w, h, rtl) {
        const f = fieldsOf(looksValue);
        const states = [lookCss(readLook(f, 0), rtl), lookCss(readLook(f, 12), rtl), lookCss(readLook(f, 24), rtl)];
        const sel = '.' + name + '>li>.zc';
        const over = [':hover', ':focus', '.zopen'];
        const down = [':active', '.zdown', '.zcur'];
        const list = (suffixes, tail) => suffixes.map((s) => sel + s + tail).join(',');
        const expander = '.' + name + '>li>.zx';
        return [
            '.' + name + '>li{width:' + w + 'px;height:' + h + 'px}',
            sel + '{' + states[0].cell + '}',
            sel + ' .zt{' + states[0].text + '}',
            sel + ' .zi{' + states[0].image + '}',
            list(over, '') + '{' + states[1].cell + '}',
            list(over, ' .zt') + '{' + states[1].text + '}',
            list(over, ' .zi') + '{' + states[1].image + '}',
            list(down, '') + '{' + states[2].cell + '}',
            list(down, ' .zt') + '{' + states[2].text + '}',
            list(down, ' .zi') + '{' + states[2].image + '}',
            expander + '{color:' + states[0].color + '}',
            expander + ':is(:hover,:focus,[aria-expanded=true]),' + list(over, '+.zx') +
                '{color:' + states[1].color + '}'
        ];
    }

    // A link, image or sound address resolved against base; '' for none and for schemes that
    // are not followed.
    function safeUrl(base, text) {
        if (!text) return '';
        try {
            const url = new URL(text, base);
            return SAFE_SCHEMES.test(url.protocol) ? url.href : '';
        } catch {
            return '';
        }
    }

    // Under node there is no page: the unit tests take the functions above.
    if (typeof document === 'undefined') {
        if (typeof module !== 'undefined' && module.exports) {
            module.exports = {
                unescapeField, fieldsOf, field, toNumber, toColour, digit, readAppletStyle,
                readMenuStyle, readLook, readItem, readParamLines, readJsonParams, collapseRule,
                readTree, prepareMenu, hasContent, menuRect, cellOffset, roomNeeded, boxLayout,
                placeOnScreen, arrowKeys, gradient, isLight, effect, bevel, alignCss, lookCss,
                styleRules, safeUrl
            };
        }
        return;
    }

    // A page that loads the script twice (two widgets, each with its line) runs it once.
    if (typeof window.zephraInit === 'function') return;

    // ---- The page's style sheet ----------------------------------------------------------

    const BASE_CSS = [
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
        'padding:0;border:0;background:transparent;color:inherit;cursor:pointer;font:inherit}',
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
        let style = doc.getElementById('zephracore-style');
        if (!style) {
            style = doc.createElement('style');
            style.id = 'zephracore-style';
            style.textContent = BASE_CSS;
            (doc.head || doc.documentElement).appendChild(style);
        }
        return style;
    }

    function cssId(id) {
        return window.CSS && CSS.escape ? CSS.escape(id) : id.replace(/[^\w-]/g, '_');
    }

    // ---- Small helpers on the page ------------------------------------------------------

    // The page's own address without its fragment: links to it mark the current page.
    function pageAddress(doc) {
        return String(doc.URL || '').split('#')[0];
    }

    // The direction of the applet's place: the nearest dir attribute above it.
    function isRightToLeft(applet) {
        const holder = applet.closest ? applet.closest('[dir]') : null;
        return !!holder && (holder.getAttribute('dir') || '').trim().toLowerCase() === 'rtl';
    }

    function subOf(li) {
        const last = li.lastElementChild;
        return last && last.tagName === 'UL' ? last : null;
    }

    function stopTimer(record, name) {
        if (record && record[name]) {
            clearTimeout(record[name]);
            record[name] = 0;
        }
    }

    function isEscape(e) {
        return e.key === 'Escape' || e.key === 'Esc';
    }

    // Sub menus are built while the page is idle; a page that is never idle still gets them, a
    // step at least every half second.
    function whenIdle(f) {
        if (window.requestIdleCallback) return requestIdleCallback(f, {timeout: 500});
        return setTimeout(() => f({timeRemaining: () => 8}), 1);
    }

    // ---- Boxes ---------------------------------------------------------------------------

    let boxCount = 0;
    let idCount = 0;
    let styleCount = 0;
    let escapeWatched = false;
    // The boxes alive in the page, for the page-wide Escape and the preview's hooks.
    const boxes = [];

    // One menu box: the nav that stands in for an applet (or an HTML5 block), with its menus
    // and everything the script keeps about them. Nodes carry no properties of the script's:
    // what it knows of an item is its record, found through records (by cell or expand button)
    // and liRecords (by list item); what it knows of a menu list, through lists.
    //   Item record: {li, cell, opener (the cell or its expand button, when it opens a sub
    //     menu), href, sounds, sub (the sub menu's list once built), pending (what to build it
    //     from until then), openTimer, closeTimer}.
    //   List state: {place (the model's x and y), vertical, open (the item whose sub menu is
    //     open)}.
    class MenuBox {
        constructor(block) {
            const applet = block.applet;
            const doc = applet.ownerDocument;
            this.doc = doc;
            this.applet = applet;
            this.standIn = block.standIn || null;
            this.params = block.params;
            this.subs = new Map();
            this.classes = new Map();
            this.images = new Set();
            this.records = new WeakMap();
            this.liRecords = new WeakMap();
            this.lists = new WeakMap();
            this.audio = new Map();
            this.queue = [];
            this.queued = 0;
            this.cssRules = [];
            this.rtl = isRightToLeft(applet);
            this.collapse = collapseRule(applet.getAttribute('data-zephra-collapse'));
            this.collapsed = false;
            this.page = pageAddress(doc);
            this.dead = false;
            this.abort = null;
            this.observer = null;
            this.restore = null;
            // The item that gets the focus back from a sub menu, without opening it again.
            this.quietFocus = null;
            // The kind of pointer of the press under way, and whether one is.
            this.pointer = '';
            this.pointerDown = false;
            this.pressTimer = 0;
            this.build(block.count);
        }

        // ---- Building --------------------------------------------------------------------

        build(paramCount) {
            const doc = this.doc, applet = this.applet;
            const nav = doc.createElement('nav');
            this.nav = nav;
            boxCount++;
            let id = applet.id;
            const holder = id ? doc.getElementById(id) : null;
            if (!id || (holder && holder !== applet)) {
                do {
                    id = 'zephra-box-' + (++idCount);
                } while (doc.getElementById(id));
            }
            nav.id = id;
            nav.className = 'zephra-box' + (this.rtl ? ' zrtl' : '') + (applet.className ? ' ' + applet.className : '');
            const label = applet.getAttribute('alt') || applet.getAttribute('title') ||
                applet.getAttribute('name') || (boxCount > 1 ? 'Menu ' + boxCount : 'Menu');
            nav.setAttribute('aria-label', label);

            const layout = boxLayout(applet.getAttribute('width'), applet.getAttribute('height'),
                                     applet.getAttribute('align'));
            this.width = layout.width;
            this.floats = layout.floats;
            const look = readAppletStyle(this.params.get('ApStyle') || '');
            this.back = look.back;
            nav.style.cssText = layout.css + 'background-color:' + look.back + ';color:' +
                (isLight(look.back) ? '#000000' : '#ffffff') + ';';
            const image = safeUrl(doc.baseURI, look.image);
            if (image) {
                nav.style.backgroundImage = 'url("' + image.replace(/["\\\n\r]/g, encodeURIComponent) + '")';
                if (look.tiled) {
                    nav.style.backgroundRepeat = 'repeat';
                    nav.style.backgroundPosition = '0 0';
                } else {
                    nav.style.backgroundRepeat = 'no-repeat';
                    nav.style.backgroundPosition = look.imageX + 'px ' + look.imageY + 'px';
                }
                this.images.add(image);
            }
            this.backgroundSound = safeUrl(doc.baseURI, look.sound);
            this.progressBar = look.progressBar;
            this.loadingMessage = look.loadingMessage;

            // The menu button of the collapsed form, and the panel that holds the menus.
            const toggle = doc.createElement('button');
            toggle.type = 'button';
            toggle.className = 'ztog';
            toggle.setAttribute('aria-label', label);
            toggle.setAttribute('aria-expanded', 'false');
            toggle.setAttribute('aria-controls', id + '-panel');
            const panel = doc.createElement('div');
            panel.className = 'zpanel';
            panel.id = id + '-panel';
            nav.appendChild(toggle);
            nav.appendChild(panel);
            this.toggle = toggle;
            this.panel = panel;

            let tops = [];
            try {
                const tree = readTree(this.params, paramCount);
                tops = tree.tops;
                this.subs = tree.subs;
            } catch {
                tops = [];
            }
            const rects = [];
            const rules = [];
            for (const top of tops) {
                if (!this.hasContent(top)) continue;
                try {
                    rects.push(menuRect(top.style, top.items.length));
                    this.buildMenu(top, 0, panel, rules);
                } catch {
                    // Whatever was built of this menu stays; the rest of the block still renders.
                }
            }
            this.need = roomNeeded(this.width, rects);
            this.addRules(rules);
        }

        hasContent(menu) {
            return hasContent(menu, this.params, this.subs);
        }

        buildMenu(menu, depth, parentEl, rules) {
            prepareMenu(menu, this.params, this.subs);
            const ul = this.doc.createElement('ul');
            const style = menu.style;
            const rect = menuRect(style, menu.items.length);
            ul.className = 'zm ' + this.styleClass(menu, rules);
            let css = (this.rtl ? 'right:' : 'left:') + rect.left + 'px;top:' + rect.top + 'px;width:' +
                rect.width + 'px;height:' + rect.height + 'px;--zb:' + style.back + ';';
            if (style.filled) css += 'background:' + style.back + ';';
            if (style.bordered) css += 'outline:' + Math.max(1, style.border) + 'px solid ' + style.back + ';';
            if (depth > 0) css += 'z-index:' + depth + ';';
            ul.style.cssText = css;
            this.lists.set(ul, {place: {x: rect.left, y: rect.top}, vertical: style.vertical, open: null});
            ul.setAttribute('data-menu', String(menu.number));
            parentEl.appendChild(ul);
            for (const item of menu.items) {
                try {
                    this.buildItem(item, depth, ul);
                } catch {
                    // A broken item leaves its cell empty; the others are still built.
                }
            }
            return ul;
        }

        buildItem(item, depth, menuEl) {
            const doc = this.doc;
            const data = item.line ? readItem(item.line) : null;
            const li = doc.createElement('li');
            const at = cellOffset(item.menu.style, item.k);
            li.style.cssText = (this.rtl ? 'right:' : 'left:') + at.x + 'px;top:' + at.y + 'px';
            menuEl.appendChild(li);
            if (!data) return;

            const opens = item.sub && depth + 1 < MAX_DEPTH && this.hasContent(item.sub);
            const href = safeUrl(doc.baseURI, data.link);
            let cell;
            if (href) {
                cell = doc.createElement('a');
                cell.href = href;
                const target = data.target;
                const keyword = target.toLowerCase();
                if (target && keyword !== '_self') {
                    cell.target = target;
                    // Target keywords are read without regard to case, so "_BLANK" opens a new
                    // window too, and must not hand it this page.
                    if (keyword === '_blank') cell.rel = 'noopener';
                }
                if (this.isPage(href)) {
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
            let name = data.label.replace(/\s+/g, ' ').trim();
            if (!name) {
                name = data.description.trim() || data.link.trim() || 'Menu item';
                cell.setAttribute('aria-label', name);
            }
            if (data.description) cell.title = data.description;

            const normal = data.imageNormal && safeUrl(doc.baseURI, data.imageNormal);
            const over = (data.imageOver && safeUrl(doc.baseURI, data.imageOver)) || normal;
            const click = (data.imageClick && safeUrl(doc.baseURI, data.imageClick)) || over;
            if (normal || over || click) {
                if (normal === over && over === click) {
                    this.addImage(cell, normal, 'zall');
                } else {
                    if (normal) this.addImage(cell, normal, 'zin');
                    if (over) this.addImage(cell, over, 'zio');
                    if (click) this.addImage(cell, click, 'zic');
                }
            }
            if (data.label) {
                const span = doc.createElement('span');
                span.className = 'zt';
                span.textContent = data.label;
                cell.appendChild(span);
            }
            let sounds = null;
            if (data.soundOver || data.soundClick) {
                sounds = {over: safeUrl(doc.baseURI, data.soundOver), click: safeUrl(doc.baseURI, data.soundClick)};
            }
            li.appendChild(cell);
            const record = {li: li, cell: cell, opener: null, href: href, sounds: sounds, sub: null, pending: null,
                            openTimer: 0, closeTimer: 0};
            this.records.set(cell, record);
            this.liRecords.set(li, record);
            if (!opens) return;
            let opener = cell;
            if (href) {
                // A link keeps its address; a button of its own beside it opens the sub menu.
                opener = doc.createElement('button');
                opener.type = 'button';
                opener.className = 'zx';
                opener.setAttribute('aria-label', name + ' sub menu');
                li.appendChild(opener);
                li.className = 'zsplit';
                this.records.set(opener, record);
            }
            record.opener = opener;
            opener.setAttribute('aria-expanded', 'false');
            opener.setAttribute('aria-controls', this.nav.id + '-m' + item.sub.number);
            record.pending = {menu: item.sub, depth: depth + 1, li: li};
            this.queue.push(record);
        }

        addImage(cell, src, cls) {
            const img = this.doc.createElement('img');
            img.className = 'zi ' + cls;
            img.alt = '';
            img.decoding = 'async';
            img.src = src;
            this.images.add(img.src);
            cell.appendChild(img);
        }

        // Whether href is the page shown (apart from the fragment).
        isPage(href) {
            return !!href && href.split('#')[0] === this.page;
        }

        // One class per distinct item style and cell size; many menus share one. Its rules go
        // into rules.
        styleClass(menu, rules) {
            const key = menu.looksValue + '|' + menu.style.w + 'x' + menu.style.h;
            let name = this.classes.get(key);
            if (name) return name;
            name = 'zs' + (++styleCount);
            this.classes.set(key, name);
            for (const rule of styleRules(name, menu.looksValue, menu.style.w, menu.style.h, this.rtl)) {
                rules.push(rule);
            }
            return name;
        }

        // Sub menus are built when they first open, or before that while the page is idle: the
        // first layout needs only the top-level menus. Rules made on the way go to rules when
        // given (the idle builder inserts a step's rules together), else straight into the sheet.
        ensureSub(record, rules) {
            if (!record.pending) return record.sub;
            const job = record.pending;
            record.pending = null;
            const own = rules || [];
            try {
                const ul = this.buildMenu(job.menu, job.depth, job.li, own);
                ul.hidden = true;
                ul.id = this.nav.id + '-m' + job.menu.number;
                record.sub = ul;
            } catch {
                record.opener.removeAttribute('aria-expanded');
                record.opener.removeAttribute('aria-controls');
                if (record.opener !== record.cell && record.opener.parentNode) {
                    record.opener.parentNode.removeChild(record.opener);
                }
                record.opener = null;
            }
            if (!rules) this.addRules(own);
            return record.sub;
        }

        buildIdle() {
            const step = (deadline) => {
                if (this.dead) return;
                const rules = [];
                const until = deadline.didTimeout ? Date.now() + 8 : 0;
                while (this.queued < this.queue.length) {
                    this.ensureSub(this.queue[this.queued], rules);
                    this.queue[this.queued++] = null;
                    const spent = until ? Date.now() >= until : deadline.timeRemaining() < 1;
                    if (spent && this.queued < this.queue.length) {
                        this.addRules(rules);
                        whenIdle(step);
                        return;
                    }
                }
                this.addRules(rules);
                this.queue = [];
                this.queued = 0;
                this.nav.setAttribute('data-zephra-ready', '');
            };
            whenIdle(step);
        }

        // ---- Rules -----------------------------------------------------------------------

        // The rules of this box's style classes, scoped to the box.
        addRules(rules) {
            const scope = '#' + cssId(this.nav.id) + ' .zs';
            for (let i = 0; i < rules.length; i++) rules[i] = rules[i].replace(/\.zs/g, scope);
            this.insertRules(rules);
        }

        insertRules(rules) {
            if (!rules.length) return;
            const style = sheetOf(this.doc);
            const sheet = style.sheet;
            if (!sheet) {
                // Not rendered (no browsing context): plain text is all there is.
                style.appendChild(this.doc.createTextNode(rules.join('\n')));
                return;
            }
            const list = sheet.cssRules;
            for (const rule of rules) {
                try {
                    const at = sheet.insertRule(rule, list.length);
                    this.cssRules.push(list[at]);
                } catch {
                    // A rule this browser cannot read leaves its look to the defaults.
                }
            }
        }

        removeRules() {
            const style = this.doc.getElementById('zephracore-style');
            const sheet = style && style.sheet;
            if (!sheet || !this.cssRules.length) return;
            const mine = new Set(this.cssRules);
            for (let i = sheet.cssRules.length - 1; i >= 0; i--) {
                if (mine.has(sheet.cssRules[i])) sheet.deleteRule(i);
            }
            this.cssRules = [];
        }

        // ---- Loading message -------------------------------------------------------------

        showLoading() {
            const total = this.images.size;
            if (!total) return;
            const doc = this.doc, nav = this.nav;
            const overlay = doc.createElement('div');
            overlay.className = 'zephra-load';
            overlay.setAttribute('role', 'status');
            const message = doc.createElement('span');
            message.textContent = this.loadingMessage;
            overlay.appendChild(message);
            let fill = null, bar = null;
            if (this.progressBar) {
                bar = doc.createElement('div');
                bar.className = 'zbar';
                bar.setAttribute('role', 'progressbar');
                bar.setAttribute('aria-label', this.loadingMessage.trim() || 'Loading');
                bar.setAttribute('aria-valuemin', '0');
                bar.setAttribute('aria-valuemax', String(total));
                bar.setAttribute('aria-valuenow', '0');
                fill = doc.createElement('div');
                fill.className = 'zfill';
                bar.appendChild(fill);
                overlay.appendChild(bar);
            }
            overlay.style.color = isLight(this.back) ? '#000000' : '#ffffff';
            nav.classList.add('zephra-loading');
            nav.appendChild(overlay);
            let done = 0, finished = false;
            const finish = () => {
                if (finished) return;
                finished = true;
                nav.classList.remove('zephra-loading');
                if (overlay.parentNode) overlay.parentNode.removeChild(overlay);
            };
            const one = () => {
                done++;
                if (bar) {
                    bar.setAttribute('aria-valuenow', String(done));
                    fill.style.width = Math.round(100 * done / total) + '%';
                }
                if (done >= total) finish();
            };
            setTimeout(finish, LOAD_TIMEOUT);
            this.images.forEach((src) => {
                const probe = new Image();
                probe.onload = probe.onerror = one;
                probe.src = src;
            });
        }

        // ---- Finding things --------------------------------------------------------------

        // The item record of the cell or expand button that holds node.
        recordOf(node) {
            while (node && node !== this.nav) {
                if (node.classList && (node.classList.contains('zc') || node.classList.contains('zx'))) {
                    return this.records.get(node) || null;
                }
                node = node.parentNode;
            }
            return null;
        }

        cellOf(node) {
            const record = this.recordOf(node);
            return record ? record.cell : null;
        }

        liOf(node) {
            while (node && node !== this.nav) {
                if (node.tagName === 'LI') return node;
                node = node.parentNode;
            }
            return null;
        }

        cellIn(li) {
            const record = this.liRecords.get(li);
            return record ? record.cell : null;
        }

        cellsOf(menu) {
            const cells = [];
            for (let c = menu.firstElementChild; c; c = c.nextElementSibling) {
                const inner = c.tagName === 'LI' ? this.cellIn(c) : null;
                if (inner) cells.push(inner);
            }
            return cells;
        }

        // The item of the list whose sub menu is open.
        openIn(ul) {
            const state = this.lists.get(ul);
            return state ? state.open : null;
        }

        // ---- Opening and closing ---------------------------------------------------------

        play(url) {
            if (!url) return;
            try {
                let audio = this.audio.get(url);
                if (!audio) {
                    audio = new Audio(url);
                    this.audio.set(url, audio);
                }
                audio.currentTime = 0;
                const started = audio.play();
                if (started && started.catch) started.catch(() => {});
            } catch {
                // Sound is a decoration: the browser may refuse it until the visitor interacts.
            }
        }

        close(li) {
            const sub = subOf(li);
            if (!sub || sub.hidden) return;
            const inner = this.openIn(sub);
            if (inner) this.close(inner);
            sub.hidden = true;
            const record = this.liRecords.get(li);
            if (record) {
                record.cell.classList.remove('zopen');
                if (record.opener) record.opener.setAttribute('aria-expanded', 'false');
            }
            const menu = this.lists.get(li.parentNode);
            if (menu && menu.open === li) menu.open = null;
        }

        open(li) {
            const record = this.liRecords.get(li);
            const sub = record ? this.ensureSub(record) : null;
            if (!sub) return;
            const menu = this.lists.get(li.parentNode);
            if (menu.open && menu.open !== li) this.close(menu.open);
            menu.open = li;
            if (!sub.hidden) return;
            sub.hidden = false;
            record.cell.classList.add('zopen');
            record.opener.setAttribute('aria-expanded', 'true');
            if (!this.collapsed) this.keepOnScreen(li, sub);
        }

        // The sub menu of li at the model's place, or where placeOnScreen moves it.
        keepOnScreen(li, sub) {
            const place = this.lists.get(sub).place;
            const side = this.rtl ? 'right' : 'left';
            sub.style[side] = place.x + 'px';
            sub.style.top = place.y + 'px';
            sub.style.maxHeight = '';
            sub.style.overflowY = '';
            const root = this.doc.documentElement;
            const view = {width: root.clientWidth, height: window.innerHeight || root.clientHeight};
            if (!view.width || !view.height) return;
            const to = placeOnScreen(view, li.getBoundingClientRect(), sub.getBoundingClientRect(), place, this.rtl);
            if (to.x !== place.x) sub.style[side] = to.x + 'px';
            if (to.y !== place.y) sub.style.top = to.y + 'px';
            if (to.maxHeight) {
                sub.style.maxHeight = to.maxHeight + 'px';
                sub.style.overflowY = 'auto';
            }
        }

        closeAll() {
            for (const menu of this.panel.children) {
                const open = this.openIn(menu);
                if (open) this.close(open);
            }
        }

        // Closes every open sub menu that does not hold li, keeping the ones on its path.
        keepPath(li) {
            for (let node = li; node && node !== this.nav; node = node.parentNode) {
                if (node.tagName === 'UL') {
                    const open = this.openIn(node);
                    if (open && !open.contains(li)) this.close(open);
                }
                if (node.tagName === 'LI' && node !== li) {
                    const open = this.openIn(node.parentNode);
                    if (open && open !== node) this.close(open);
                }
            }
            for (const menu of this.panel.children) {
                const open = this.openIn(menu);
                if (open && !menu.contains(li)) this.close(open);
            }
        }

        // Opens the sub menus that lead to li and its own, closing the others.
        openWay(li) {
            const way = [];
            for (let node = li; node; node = this.liOf(node.parentNode)) way.unshift(node);
            this.keepPath(li);
            for (const node of way) this.open(node);
        }

        // ---- Collapsed form --------------------------------------------------------------

        showPanel(shown) {
            if (!shown) this.closeAll();
            this.nav.classList.toggle('zshow', shown);
            this.toggle.setAttribute('aria-expanded', shown ? 'true' : 'false');
        }

        setCollapsed(collapsed) {
            if (this.collapsed === collapsed) return;
            const inside = this.nav.contains(this.doc.activeElement);
            this.closeAll();
            this.collapsed = collapsed;
            this.showPanel(false);
            this.nav.classList.toggle('zcol', collapsed);
            if (collapsed) {
                // Places a sub menu took to stay on screen belong to the side-by-side form.
                for (const sub of this.panel.querySelectorAll('ul ul')) {
                    sub.style.maxHeight = '';
                    sub.style.overflowY = '';
                }
            }
            if (inside && collapsed) this.toggle.focus();
        }

        // The room the box gets: its container's content width, at most the viewport's.
        room() {
            const root = this.doc.documentElement;
            let width = root.clientWidth || Infinity;
            const parent = this.nav.parentElement;
            if (parent && parent !== root) {
                const cs = window.getComputedStyle(parent);
                const inner = parent.clientWidth - (parseFloat(cs.paddingLeft) || 0) - (parseFloat(cs.paddingRight) || 0);
                if (parent.clientWidth > 0 && inner < width) width = inner;
            }
            return width;
        }

        fit() {
            if (this.dead || this.collapse < 0) return;
            const space = this.room();
            this.setCollapsed(this.collapse > 0 ? space < this.collapse : this.need > space);
        }

        // Watches the container and the viewport once the box is in the page. Changes wait for
        // the next frame, since a change made while the observer reports would resize what it
        // watches. Where the screen itself is too narrow (phones, strong zoom) the first look is
        // taken at once, so that the bar never shows there; it costs a layout, which wider
        // screens are spared.
        watch(signal) {
            if (this.collapse < 0) return;
            const screenWidth = window.screen ? screen.width : 0;
            if (!screenWidth || (this.collapse > 0 ? screenWidth < this.collapse : this.need > screenWidth)) this.fit();
            let frame = 0;
            const check = () => {
                if (frame) return;
                frame = requestAnimationFrame(() => {
                    frame = 0;
                    this.fit();
                });
            };
            if (window.ResizeObserver) {
                this.observer = new ResizeObserver(check);
                if (this.nav.parentElement) this.observer.observe(this.nav.parentElement);
                this.observer.observe(this.doc.documentElement);
            } else {
                window.addEventListener('resize', check, {signal: signal});
            }
        }

        // ---- Keyboard --------------------------------------------------------------------

        // Arrow keys: along a menu's direction they move between its items; across it, towards
        // where sub menus open, they open the item's sub menu and move into it, and the other
        // way they return to the item that opened the menu. Answers whether the key was used.
        arrow(record, key) {
            const li = record.li;
            const menu = li.parentNode;
            const keys = arrowKeys(this.collapsed || this.lists.get(menu).vertical, this.rtl);
            const cells = this.cellsOf(menu);
            const at = cells.indexOf(record.cell);
            if (key === keys.next || key === keys.previous || key === 'Home' || key === 'End') {
                const to = key === 'Home' ? 0 : key === 'End' ? cells.length - 1
                    : (at + (key === keys.next ? 1 : -1) + cells.length) % cells.length;
                if (cells[to]) cells[to].focus();
                return true;
            }
            if (key === keys.into && record.opener) {
                this.keepPath(li);
                this.open(li);
                const first = record.sub ? this.cellsOf(record.sub)[0] : null;
                if (first) first.focus();
                return true;
            }
            if (key === keys.back) return this.backTo(this.liOf(menu.parentNode));
            return false;
        }

        // Closes the sub menu of parentLi and moves the focus back to its cell, quietly.
        backTo(parentLi) {
            if (!parentLi) return false;
            this.close(parentLi);
            this.quietFocus = this.cellIn(parentLi);
            this.quietFocus.focus();
            return true;
        }

        // Escape closes the innermost open sub menu and returns the focus to its item; at the
        // top of the collapsed panel it closes the panel.
        escape(e, record) {
            if (!record) {
                this.closeAll();
                if (this.collapsed && this.nav.classList.contains('zshow')) {
                    this.showPanel(false);
                    this.toggle.focus();
                }
                return;
            }
            const li = record.li;
            const sub = subOf(li);
            if (sub && !sub.hidden) {
                this.close(li);
                if (e.target !== record.cell && e.target !== record.opener) record.cell.focus();
                e.preventDefault();
                return;
            }
            if (this.backTo(this.liOf(li.parentNode))) {
                e.preventDefault();
            } else if (this.collapsed) {
                this.showPanel(false);
                this.toggle.focus();
                e.preventDefault();
            }
        }

        // ---- Handlers --------------------------------------------------------------------

        attach() {
            const signal = this.abort ? this.abort.signal : undefined;
            const listen = (type, handler, capture) => {
                this.nav.addEventListener(type, handler.bind(this), {capture: !!capture, signal: signal});
            };
            listen('pointerover', this.onPointerOver);
            listen('pointerout', this.onPointerOut);
            listen('pointerdown', this.onPointerDown);
            listen('click', this.onClick);
            listen('focusin', this.onFocusIn);
            listen('focusout', this.onFocusOut);
            listen('keydown', this.onKeyDown);
            listen('keyup', this.onRelease);
            listen('blur', this.onRelease, true);
            if (this.backgroundSound) this.play(this.backgroundSound);
            watchEscape();
            boxes.push(this);
            this.watch(signal);
        }

        // The pointer enters an item (and every item around it that it was outside of): the
        // over sound, and the item's sub menu opens once the pointer has rested.
        onPointerOver(e) {
            if (e.pointerType === 'touch' || this.collapsed) return;
            const pointed = this.cellOf(e.target);
            for (let node = this.liOf(e.target); node; node = this.liOf(node.parentNode)) {
                if (e.relatedTarget && node.contains(e.relatedTarget)) break;
                const record = this.liRecords.get(node);
                if (!record) continue;
                stopTimer(record, 'closeTimer');
                if (record.cell === pointed && record.sounds) this.play(record.sounds.over);
                const closed = record.opener && (record.pending || (record.sub && record.sub.hidden));
                if (closed && !record.openTimer) {
                    record.openTimer = setTimeout(() => {
                        record.openTimer = 0;
                        if (this.dead || this.collapsed) return;
                        this.keepPath(record.li);
                        this.open(record.li);
                    }, OPEN_DELAY);
                }
            }
        }

        // The pointer leaves an item (and every item around it that it goes outside of): an
        // open sub menu closes after a while, unless the focus is in it.
        onPointerOut(e) {
            if (e.pointerType === 'touch' || this.collapsed) return;
            for (let node = this.liOf(e.target); node; node = this.liOf(node.parentNode)) {
                if (e.relatedTarget && node.contains(e.relatedTarget)) break;
                const record = this.liRecords.get(node);
                if (!record) continue;
                stopTimer(record, 'openTimer');
                const sub = subOf(node);
                if (sub && !sub.hidden && !node.contains(this.doc.activeElement)) {
                    stopTimer(record, 'closeTimer');
                    record.closeTimer = setTimeout(() => {
                        record.closeTimer = 0;
                        if (!this.collapsed) this.close(record.li);
                    }, CLOSE_DELAY);
                }
            }
        }

        // Focus that a press moves to an item comes before its click (on touch, a good while
        // before): the click decides then, not the focus.
        onPointerDown(e) {
            this.pointer = e.pointerType || 'mouse';
            this.pointerDown = true;
            clearTimeout(this.pressTimer);
            this.pressTimer = setTimeout(() => { this.pointerDown = false; }, 1000);
        }

        onClick(e) {
            if (e.target === this.toggle) {
                this.showPanel(!this.nav.classList.contains('zshow'));
                return;
            }
            const record = this.recordOf(e.target);
            if (!record) return;
            const how = this.pointer;
            this.pointer = '';
            this.pointerDown = false;
            const cell = record.cell;
            const onOpener = record.opener && record.opener.contains(e.target);
            if (!onOpener && cell.getAttribute('aria-disabled') === 'true') {
                e.preventDefault();
                return;
            }
            if (record.sounds) this.play(record.sounds.click);
            if (!onOpener && cell.tagName === 'A') {
                // A link to the page already shown only moves within it: the menus close.
                if (this.isPage(record.href)) {
                    this.closeAll();
                    if (this.collapsed) this.showPanel(false);
                }
                return;
            }
            if (!record.opener) return;
            const li = record.li;
            const hidden = !record.sub || record.sub.hidden;
            stopTimer(record, 'openTimer');
            stopTimer(record, 'closeTimer');
            if (hidden) {
                this.keepPath(li);
                this.open(li);
            } else if (how !== 'mouse' || this.collapsed || onOpener) {
                this.close(li);
            }
        }

        onFocusIn(e) {
            const record = this.recordOf(e.target);
            if (!record) return;
            const li = record.li;
            if (!this.collapsed) this.keepPath(li);
            const quiet = this.quietFocus === e.target || this.pointerDown || this.collapsed ||
                e.target !== record.cell;
            this.quietFocus = null;
            if (quiet) return;
            if (record.sounds) this.play(record.sounds.over);
            if (record.opener) this.open(li);
        }

        onFocusOut(e) {
            if (!e.relatedTarget || !this.nav.contains(e.relatedTarget)) {
                if (!this.pointerDown && !this.collapsed) this.closeAll();
            }
        }

        onKeyDown(e) {
            const record = this.recordOf(e.target);
            if (isEscape(e)) {
                this.escape(e, record);
                return;
            }
            if (!record) return;
            if ((e.key === 'Enter' || e.key === ' ') && e.target === record.cell) {
                record.cell.classList.add('zdown');
                return;
            }
            if (e.altKey || e.ctrlKey || e.metaKey) return;
            if (this.arrow(record, e.key)) e.preventDefault();
        }

        // The end of a press by key (keyup) or of the focus (blur): the clicked look goes.
        onRelease(e) {
            const cell = this.cellOf(e.target);
            if (cell) cell.classList.remove('zdown');
        }

        // ---- Placing and removing --------------------------------------------------------

        // Puts the box in the applet's place, but never inside a paragraph (a nav may not stand
        // in one): there it goes right after the paragraph, with the paragraph's alignment, and a
        // paragraph that held nothing else gives its place up. restore undoes it.
        place() {
            const applet = this.applet, nav = this.nav;
            if (this.standIn) {
                // An HTML5 block: the menu takes the place of the whole nav, list included.
                const block = this.standIn;
                block.parentNode.replaceChild(nav, block);
                this.restore = () => { nav.parentNode.replaceChild(block, nav); };
                return;
            }
            const parent = applet.parentNode;
            if (!parent || parent.tagName !== 'P' || !parent.parentNode) {
                parent.replaceChild(nav, applet);
                this.restore = () => { nav.parentNode.replaceChild(applet, nav); };
                return;
            }
            const align = (parent.getAttribute('align') || parent.style.textAlign || '').toLowerCase();
            nav.style.display = 'block';
            nav.style.margin = '1rem 0';
            if (!this.floats && (align === 'center' || align === 'middle')) {
                nav.style.marginLeft = nav.style.marginRight = 'auto';
            } else if (!this.floats && align === 'right') {
                nav.style.marginLeft = 'auto';
            }
            if (onlyChild(parent, applet)) {
                parent.parentNode.replaceChild(nav, parent);
                this.restore = () => { nav.parentNode.replaceChild(parent, nav); };
            } else {
                const mark = this.doc.createComment('zephra');
                parent.replaceChild(mark, applet);
                parent.parentNode.insertBefore(nav, parent.nextSibling);
                this.restore = () => {
                    if (mark.parentNode) mark.parentNode.replaceChild(applet, mark);
                    if (nav.parentNode) nav.parentNode.removeChild(nav);
                };
            }
        }

        // Removes the box with its listeners and rules and puts its applet back.
        destroy() {
            this.dead = true;
            try {
                if (this.abort) this.abort.abort();
                if (this.observer) this.observer.disconnect();
                this.removeRules();
                if (this.nav.parentNode) this.restore();
            } catch {
                // What could be undone is undone.
            }
        }
    }

    // Menus that the pointer opened close with Escape wherever the focus is.
    function onDocumentKeyDown(e) {
        if (!isEscape(e)) return;
        for (const box of boxes) {
            if (!box.nav.contains(e.target) && !box.collapsed) box.closeAll();
        }
    }

    function watchEscape() {
        if (escapeWatched) return;
        escapeWatched = true;
        document.addEventListener('keydown', onDocumentKeyDown);
    }

    function onlyChild(parent, child) {
        for (let node = parent.firstChild; node; node = node.nextSibling) {
            if (node === child || node.nodeType === 8) continue;
            if (node.nodeType !== 3 || /\S/.test(node.nodeValue)) return false;
        }
        return true;
    }

    // ---- Hooks for a live preview ---------------------------------------------------------
    // The program's preview pane replaces its block on every change and opens the way to the
    // item being edited; pages never need these.

    // Opens the sub menus that lead to cell and its own sub menu, closing the others, as the
    // pointer resting on each item of the way would. Answers whether cell is a menu cell.
    window.zephraOpen = function (cell) {
        for (const box of boxes) {
            const record = box.nav.contains(cell) ? box.records.get(cell) : null;
            if (!record) continue;
            box.openWay(record.li);
            return true;
        }
        return false;
    };

    // Forgets the boxes that are no longer in their document (a preview replaced them).
    window.zephraForget = function () {
        for (let i = boxes.length - 1; i >= 0; i--) {
            if (!boxes[i].nav.isConnected) boxes.splice(i, 1);
        }
    };

    // ---- Entry points --------------------------------------------------------------------

    // HTML5 blocks: a <nav data-zephra> holding the param lines as one JSON object in
    // <script type="application/json" data-zephra>, and a list of links for visitors without
    // scripts. Each is read and built as an applet with the same param lines, width, height and
    // name is: the applet's part is played by a small stand-in that answers those attributes.
    // The whole nav, list included, is replaced by the menu. A block whose JSON cannot be read
    // stays as it is.
    function html5Blocks(root) {
        const found = [];
        const navs = root.querySelectorAll ? Array.from(root.querySelectorAll('nav[data-zephra]')) : [];
        if (root.matches && root.matches('nav[data-zephra]')) navs.unshift(root);
        for (const nav of navs) {
            const data = nav.querySelector('script[data-zephra]');
            const read = readJsonParams(data ? data.textContent : '');
            if (!read) continue;
            const attributes = new Map([
                ['code', CLASS_FILE], ['align', 'baseline'], ['width', nav.getAttribute('data-width')],
                ['height', nav.getAttribute('data-height')], ['alt', nav.getAttribute('aria-label')],
                ['data-zephra-collapse', nav.getAttribute('data-zephra-collapse')]
            ]);
            const applet = {
                ownerDocument: nav.ownerDocument, id: '', className: '',
                getAttribute: (name) => attributes.has(name) ? attributes.get(name) : null
            };
            found.push({applet: applet, standIn: nav, params: read.params, count: read.count});
        }
        return found;
    }

    function isZephraApplet(applet) {
        const code = (applet.getAttribute('code') || '').trim().toLowerCase();
        return code === CLASS_FILE || code.slice(-CLASS_FILE.length - 1) === '/' + CLASS_FILE;
    }

    // Every block under root (root itself included), each as its element and its parameters:
    // {applet, standIn (the nav of an HTML5 block), params (name to value), count (param
    // lines)}. Building reads nothing else.
    function findBlocks(root) {
        const applets = root.getElementsByTagName ? Array.from(root.getElementsByTagName('applet')) : [];
        if (root.tagName && root.tagName.toLowerCase() === 'applet') applets.unshift(root);
        const blocks = [];
        for (const applet of applets) {
            if (!applet.parentNode || !isZephraApplet(applet)) continue;
            try {
                const read = readParamLines(applet.firstElementChild);
                blocks.push({applet: applet, standIn: null, params: read.params, count: read.count});
            } catch {
                // An applet that cannot be read stays as it is.
            }
        }
        return blocks.concat(html5Blocks(root));
    }

    function init(root) {
        const made = [];
        try {
            for (const block of findBlocks(root || document)) {
                try {
                    const box = new MenuBox(block);
                    box.abort = window.AbortController ? new AbortController() : null;
                    box.place();
                    box.attach();
                    box.showLoading();
                    box.buildIdle();
                    made.push(box.nav);
                } catch {
                    // This applet stays as it was; the others are still turned into menus.
                }
            }
        } catch {
            // Never let a damaged page stop its other scripts.
        }
        return made;
    }

    // Removes the menus made under root (default: the whole document) with their listeners and
    // rules, and puts their applets back, so that zephraInit can make them again. Returns how
    // many it removed.
    function destroy(root) {
        root = root || document;
        let removed = 0;
        for (let i = boxes.length - 1; i >= 0; i--) {
            const box = boxes[i];
            if (box.nav !== root && !(root.contains && root.contains(box.nav))) continue;
            boxes.splice(i, 1);
            box.destroy();
            removed++;
        }
        return removed;
    }

    window.zephraInit = init;
    window.zephraDestroy = destroy;
    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', () => init(document));
    } else {
        init(document);
    }
})();
