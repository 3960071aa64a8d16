// Geometry: menu rectangles, cell places, the box's size and the room its menus need, where a
// sub menu goes to stay on screen, and which arrow keys move where.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { z } from './script.mjs';

const style = (fields) => z.readMenuStyle(fields);

describe('menus and cells', () => {
    it('sizes a menu from its cells and puts the corner named by the code at (x, y)', () => {
        const cases = [
            // menu style, shown items, rectangle
            ['000000,01,0,0,40,15,80,20,5,0', 3, { left: 40, top: 15, width: 80, height: 70 }],
            ['000000,01,1,0,40,15,80,20,5,0', 3, { left: 40, top: 15, width: 250, height: 20 }],
            ['000000,11,0,0,40,15,80,20,5,0', 3, { left: 40, top: 15, width: 81, height: 71 }],
            ['000000,01,0,1,200,15,80,20,5,0', 2, { left: 120, top: 15, width: 80, height: 45 }],
            ['000000,01,1,2,200,100,80,20,0,0', 2, { left: 40, top: 80, width: 160, height: 20 }],
            ['000000,01,0,3,10,100,80,20,5,0', 1, { left: 10, top: 80, width: 80, height: 20 }],
            ['000000,01,0,9,10,100,80,20,5,0', 1, { left: 10, top: 100, width: 80, height: 20 }],
            ['000000,01,0,0,10,10,80,20,5,0', 0, { left: 10, top: 10, width: 80, height: 0 }],
        ];
        for (const [fields, n, rect] of cases) assert.deepEqual(z.menuRect(style(fields), n), rect, `${fields} x ${n}`);
    });

    it('steps cells by their size and the gap, down or across', () => {
        const down = style('000000,01,0,0,0,0,80,20,5,0');
        const across = style('000000,01,1,0,0,0,80,20,5,0');
        assert.deepEqual([0, 1, 3].map((k) => z.cellOffset(down, k)), [{ x: 0, y: 0 }, { x: 0, y: 25 }, { x: 0, y: 75 }]);
        assert.deepEqual([0, 1, 3].map((k) => z.cellOffset(across, k)), [{ x: 0, y: 0 }, { x: 85, y: 0 }, { x: 255, y: 0 }]);
        // The last cell ends where the menu does.
        const rect = z.menuRect(across, 4);
        assert.equal(z.cellOffset(across, 3).x + across.w, rect.width);
    });

    it('measures the room the top-level menus need beside the box', () => {
        const cases = [
            [300, [], 300],
            [300, [{ left: 10, width: 200 }], 300],
            [300, [{ left: 10, width: 400 }], 410],
            [300, [{ left: -20, width: 100 }, { left: 250, width: 100 }], 370],
            [0, [{ left: 10, width: 50 }], 60],
        ];
        for (const [width, rects, need] of cases) assert.equal(z.roomNeeded(width, rects), need, JSON.stringify(rects));
    });

    it('sizes and aligns the box from the applet\'s width, height and align', () => {
        const cases = [
            [['300', '120', null], 300, 'width:300px;height:120px;vertical-align:baseline;', false],
            [['50%', ' 10% ', 'LEFT'], 0, 'width:50%;height:10%;float:left;', true],
            [['-5', 'abc', 'absmiddle'], 0, 'width:0px;height:0px;vertical-align:middle;', false],
            [['460px', '140', 'absbottom'], 460, 'width:460px;height:140px;vertical-align:bottom;', false],
            [[null, null, 'texttop'], 0, 'width:0px;height:0px;vertical-align:text-top;', false],
            [['1', '1', 'right'], 1, 'width:1px;height:1px;float:right;', true],
        ];
        for (const [[width, height, align], pixels, css, floats] of cases) {
            assert.deepEqual(z.boxLayout(width, height, align), { width: pixels, css, floats }, `${width} ${height} ${align}`);
        }
    });
});

describe('sub menus on screen', () => {
    const rect = (left, top, width, height) => ({ left, top, width, height, right: left + width, bottom: top + height });
    const view = { width: 900, height: 700 };

    it('keep the model\'s place where they fit, else open on the other side or move up', () => {
        const cases = [
            // what, item, sub menu at the model's place, place, answer
            ['fits', rect(100, 100, 80, 20), rect(180, 100, 120, 100), { x: 80, y: 0 }, { x: 80, y: 0, maxHeight: 0 }],
            ['right edge: to the left of the item', rect(800, 100, 80, 20), rect(880, 100, 120, 100), { x: 80, y: 0 },
             { x: -120, y: 0, maxHeight: 0 }],
            ['bottom edge: up', rect(100, 650, 80, 20), rect(180, 650, 120, 100), { x: 80, y: 0 },
             { x: 80, y: -50, maxHeight: 0 }],
            ['a pixel taller than the viewport: from the top, scrolling', rect(100, 100, 80, 20), rect(180, 100, 120, 701),
             { x: 80, y: 0 }, { x: 80, y: -100, maxHeight: 700 }],
            ['exactly as tall as the viewport: from the top, whole', rect(100, 100, 80, 20), rect(180, 100, 120, 700),
             { x: 80, y: 0 }, { x: 80, y: -100, maxHeight: 0 }],
            ['below a bar item, past the right edge', rect(850, 10, 40, 20), rect(850, 34, 100, 60), { x: 0, y: 24 },
             { x: -60, y: 24, maxHeight: 0 }],
        ];
        for (const [what, item, sub, place, answer] of cases) {
            assert.deepEqual(z.placeOnScreen(view, item, sub, place, false), answer, what);
        }
    });

    it('stay inside a viewport too narrow for either side', () => {
        const narrow = { width: 300, height: 700 };
        const to = z.placeOnScreen(narrow, rect(100, 0, 80, 20), rect(180, 0, 250, 20), { x: 80, y: 0 }, false);
        assert.deepEqual(to, { x: -50, y: 0, maxHeight: 0 });
        const left = 100 + to.x;
        assert.ok(left >= 0 && left + 250 <= narrow.width);
    });

    it('mirror on a right-to-left page, counting from the item\'s right edge', () => {
        // Opening leftwards would pass the left edge: it opens to the right of the item instead.
        const item = rect(20, 100, 80, 20);
        const to = z.placeOnScreen(view, item, rect(-100, 100, 120, 100), { x: 80, y: 0 }, true);
        assert.deepEqual(to, { x: -120, y: 0, maxHeight: 0 });
        assert.equal(item.right - to.x - 120, item.right); // its left edge at the item's right edge
        const fits = z.placeOnScreen(view, rect(500, 100, 80, 20), rect(380, 100, 120, 100), { x: 80, y: 0 }, true);
        assert.deepEqual(fits, { x: 80, y: 0, maxHeight: 0 });
    });
});

describe('arrow keys', () => {
    it('move along the menu, into sub menus where they open, and back, mirrored right to left', () => {
        const cases = [
            // vertical, rtl, next, previous, into, back
            [false, false, 'ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp'],
            [true, false, 'ArrowDown', 'ArrowUp', 'ArrowRight', 'ArrowLeft'],
            [false, true, 'ArrowLeft', 'ArrowRight', 'ArrowDown', 'ArrowUp'],
            [true, true, 'ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight'],
        ];
        for (const [vertical, rtl, next, previous, into, back] of cases) {
            assert.deepEqual(z.arrowKeys(vertical, rtl), { next, previous, into, back }, `vertical ${vertical}, rtl ${rtl}`);
        }
    });
});
