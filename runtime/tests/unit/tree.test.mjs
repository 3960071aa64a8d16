// The menu tree of a block: menus and items from Misc, parent links, and what a damaged block
// leaves of them.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { paramsOf, z } from './script.mjs';

// A block as param lines; the count is that of the lines unless given.
function tree(lines, count = Object.keys(lines).length) {
    return z.readTree(paramsOf(lines), count);
}

// The shape as numbers: the top-level menus, and the sub menu below each global item index.
function shape(read) {
    return {
        tops: read.tops.map((m) => m.number),
        subs: [...read.subs].sort((a, b) => a[0] - b[0]).map(([j, m]) => [j, m.number]),
    };
}

// Three levels: menu 0 (items 0, 1), menu 1 below item 1 (items 2, 3), menu 2 below item 3 (item 4).
const three = {
    'MStyle-0': '003060,12,0,0,10,10,100,24,2,2', 'IStyle-0': '',
    'I0-0': 'Home,,,,,,,,index.html', 'I0-1': 'Products',
    'I1-0': 'Software,,,,,,,,software.html', 'I1-1': 'Hardware',
    'I2-0': 'Deep,,,,,,,,deep.html',
    Misc: '3,2,2,1,-0,1-1,3-2,',
};

describe('tree', () => {
    it('links menus below the items that open them', () => {
        const read = tree(three);
        assert.deepEqual(shape(read), { tops: [0], subs: [[1, 1], [3, 2]] });
        assert.deepEqual(read.tops[0].count, 2);
        assert.deepEqual(read.subs.get(3).base, 4);
    });

    it('ignores links that name what is not there, repeat, or would close a cycle', () => {
        const cases = [
            // Misc, shape; every menu has one item.
            ['3,1,1,1,-0,0-1,0-2,', { tops: [0], subs: [[0, 1]] }], // item 0 opens one menu only
            ['3,1,1,1,-0,0-1,1-1,1-2,', { tops: [0], subs: [[0, 1], [1, 2]] }], // menu 1 is linked once
            ['2,1,1,1-0,1-1,0-1,-0,', { tops: [0], subs: [[0, 1]] }], // 1-0 and 1-1 point backwards
            ['2,1,1,-0,-0,-1,', { tops: [0, 1], subs: [] }],
            ['2,1,1,-0,-7,9-1,5-,x-1,1-x,abc,-,,', { tops: [0], subs: [] }],
            ['2,1,1,0-1,', { tops: [], subs: [[0, 1]] }], // a sub menu of nothing shown
            ['2,1,1,-1,', { tops: [1], subs: [] }],
        ];
        const lines = { 'I0-0': 'a', 'I1-0': 'b', 'I2-0': 'c' };
        for (const [misc, expected] of cases) {
            assert.deepEqual(shape(tree({ ...lines, Misc: misc })), expected, misc);
        }
    });

    it('bounds menu and item counts by the number of param lines', () => {
        const read = tree({ 'I0-0': 'Huge', Misc: '1,99999999,-0,' });
        assert.deepEqual(read.tops.map((m) => m.count), [2]);
        // Here the menu count is cut to two, and the link is read as the second menu's item count.
        assert.deepEqual(shape(tree({ 'I0-0': 'Huge', Misc: '99999999,99999999,-0,' })), { tops: [], subs: [] });
        const many = z.readTree(paramsOf({ Misc: '2,5,5,-0,-1,' }), 6);
        assert.deepEqual(many.tops.map((m) => [m.count, m.base]), [[5, 0], [1, 5]]);
        assert.deepEqual(shape(tree({ Misc: '-3,2,-0,' })), { tops: [], subs: [] });
    });

    it('without a Misc line, takes the menus found in a row from 0 and shows the first', () => {
        const read = tree({ 'I0-0': 'Guessed', 'I0-1': 'Second', 'MStyle-1': '', 'I1-0': 'x', 'I3-0': 'gap' });
        assert.deepEqual(shape(read), { tops: [0], subs: [] });
        assert.deepEqual(read.tops[0].count, 2);
        // A Misc that does not start with a number counts as none.
        assert.deepEqual(tree({ 'I0-0': 'a', Misc: 'x,1,-0,' }).tops.map((m) => m.count), [1]);
        assert.deepEqual(shape(tree({})), { tops: [], subs: [] });
    });

    it('reads a menu\'s style and items once, with a new menu\'s style where the line is missing', () => {
        const params = paramsOf({ ...three, 'MStyle-0': undefined });
        params.delete('MStyle-0');
        const read = z.readTree(params, 9);
        const menu = z.prepareMenu(read.tops[0], params, read.subs);
        assert.deepEqual([menu.style.x, menu.style.y, menu.style.w, menu.style.h, menu.style.gap], [40, 15, 80, 20, 5]);
        assert.deepEqual(menu.items.map((i) => [i.k, i.line.split(',')[0], i.sub && i.sub.number]),
                         [[0, 'Home', null], [1, 'Products', 1]]);
        assert.equal(z.prepareMenu(menu, new Map(), new Map()).items, menu.items);
    });

    it('counts a menu of missing item lines as empty', () => {
        const params = paramsOf({ 'I1-0': 'x', Misc: '2,2,1,-0,-1,' });
        const read = z.readTree(params, 3);
        assert.deepEqual(read.tops.map((m) => z.hasContent(m, params, read.subs)), [false, true]);
    });
});
