// Reading the values of param lines: fields, numbers, colours, and the styles and items made of them.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { scriptPath, z } from './script.mjs';

describe('loading under node', () => {
    it('hands over the pure parts and defines nothing of the page', () => {
        assert.equal(typeof z.readTree, 'function', `module.exports of ${scriptPath}`);
        assert.equal(globalThis.zephraInit, undefined);
        assert.equal(globalThis.zephraOpen, undefined);
    });
});

describe('fields', () => {
    it('cuts at commas and turns the escapes back into commas and line breaks', () => {
        const cases = [
            ['', []],
            [undefined, []],
            ['a,b', ['a', 'b']],
            ['a,,', ['a', '', '']],
            ['Label~@^` with comma,x', ['Label, with comma', 'x']],
            ['Two|_#`lines,a~@^`b~@^`c', ['Two\nlines', 'a,b,c']],
            // A lone tilde or bar is text.
            ['~x,|y', ['~x', '|y']],
        ];
        for (const [value, fields] of cases) assert.deepEqual(z.fieldsOf(value), fields, JSON.stringify(value));
        assert.equal(z.field(['a'], 3), '');
    });

    it('reads numbers as atoi does, within +-100000', () => {
        const cases = [
            ['12', 12], ['  -7', -7], ['+5', 5], ['12abc', 12], ['1e5', 1], ['0x10', 0],
            ['99999999999', 100000], ['-99999999999', -100000], ['100000', 100000],
        ];
        for (const [text, n] of cases) assert.equal(z.toNumber(text), n, text);
        for (const text of ['', 'abc', '-', ' + 1', undefined]) {
            assert.equal(z.toNumber(text), 0, String(text));
            assert.equal(z.toNumber(text, 14), 14, String(text));
        }
    });

    it('takes six hexadecimal digits as a colour, anything else as the default', () => {
        const cases = [['A0b0C0', '#a0b0c0'], ['000000', '#000000'], ['12345', null], ['1234567', null],
                       ['12345g', null], ['#12345', null], ['', null]];
        for (const [text, colour] of cases) assert.equal(z.toColour(text, null), colour, text);
    });
});

describe('styles and items', () => {
    it('reads a menu style, with the defaults of a new menu for missing fields', () => {
        assert.deepEqual(z.readMenuStyle('0030a0,12,1,2,-10,5,100,24,0,3'), {
            back: '#0030a0', filled: true, bordered: true, grows: false, vertical: false, corner: 2,
            x: -10, y: 5, w: 100, h: 24, gap: 0, border: 3,
        });
        assert.deepEqual(z.readMenuStyle('zz,11'), {
            back: '#000000', filled: true, bordered: false, grows: true, vertical: true, corner: 0,
            x: 40, y: 15, w: 80, h: 20, gap: 5, border: 0,
        });
        // Only a two-digit code fills or borders; sizes never go below zero.
        const odd = z.readMenuStyle('000000,1,0,0,0,0,-80,-20,5,-2');
        assert.deepEqual([odd.filled, odd.bordered, odd.grows, odd.w, odd.h, odd.border], [false, false, false, 0, 0, 0]);
    });

    it('reads the three looks of an item style at fields 0, 12 and 24', () => {
        const normal = ['102030', 'f0f0f0', '023', '1', '2', '13', '1', '12', '4', '-6', '', ''];
        const over = ['aabbcc', '000000', '1', '4', '9', '0', '2', '2', '', '', '', ''];
        const f = [...normal, ...over, 'zz', 'yy', '', '', '', '5000'];
        assert.deepEqual(z.readLook(f, 0), {
            back: '#102030', text: '#f0f0f0', gradient: 0, background: 2, border: 2, effect: 1, font: 2,
            size: 13, fontStyle: 1, imageAlign: 1, textAlign: 2, imageOffset: 4, textOffset: -6,
        });
        const second = z.readLook(f, 12);
        // Missing code digits: bi-direction, filled, no border.
        assert.deepEqual([second.gradient, second.background, second.border, second.size, second.textAlign],
                         [1, 1, 0, 14, 0]);
        const third = z.readLook(f, 24);
        assert.deepEqual([third.back, third.text, third.size], ['#000000', '#ffffff', 1000]);
    });

    it('reads an item line in its field order', () => {
        assert.deepEqual(z.readItem('Home~@^` page,Back to the start,a.gif,b.gif,,tick.wav,,_blank,index.html?x=1~@^`2'), {
            label: 'Home, page', description: 'Back to the start', imageNormal: 'a.gif', imageOver: 'b.gif',
            imageClick: '', soundOver: 'tick.wav', soundClick: '', target: '_blank', link: 'index.html?x=1,2',
        });
        assert.deepEqual(Object.values(z.readItem('Only')), ['Only', '', '', '', '', '', '', '', '']);
    });

    it('reads the applet style: background, image, sound, progress bar and loading message', () => {
        assert.deepEqual(z.readAppletStyle('F0F4FA,0,back.gif,0,10,-4,start.wav,0,Loading~@^` wait'), {
            back: '#f0f4fa', image: 'back.gif', tiled: false, imageX: 10, imageY: -4, sound: 'start.wav',
            progressBar: false, loadingMessage: 'Loading, wait',
        });
        const bare = z.readAppletStyle('');
        assert.deepEqual([bare.back, bare.tiled, bare.progressBar, bare.loadingMessage], ['#000000', false, true, '']);
        assert.equal(z.readAppletStyle('000000,0,x.gif,1').tiled, true);
    });
});

describe('param lines', () => {
    // Applet children as the browser gives them: reflected name and value, or only attributes.
    function chain(...nodes) {
        for (let i = 0; i < nodes.length; i++) nodes[i].nextElementSibling = nodes[i + 1] || null;
        return nodes[0] || null;
    }
    const line = (name, value) => ({ tagName: 'PARAM', name, value });
    const bare = (name, value) => ({
        tagName: 'PARAM', getAttribute: (a) => ({ name, value }[a] ?? null),
    });

    it('keeps the first of two lines with one name and counts every line', () => {
        const read = z.readParamLines(chain(line('Misc', '1,1,-0,'), { tagName: 'SPAN' }, line('I0-0', 'First'),
                                            line('I0-0', 'Second'), bare('MStyle-0', '000000'), bare(null, null)));
        assert.deepEqual([...read.params], [['Misc', '1,1,-0,'], ['I0-0', 'First'], ['MStyle-0', '000000'], ['', '']]);
        assert.equal(read.count, 5);
        assert.deepEqual(z.readParamLines(null), { params: new Map(), count: 0 });
    });

    it('reads the JSON object of an HTML5 block, and nothing else', () => {
        const read = z.readJsonParams('{"Misc":"1,1,-0,","I0-0":"Home,,,,,,,,index.html","Width":120}');
        assert.deepEqual([...read.params], [['Misc', '1,1,-0,'], ['I0-0', 'Home,,,,,,,,index.html'], ['Width', '120']]);
        assert.equal(read.count, 3);
        for (const text of ['', 'null', '[1,2]', '"text"', '{"Misc":', '3']) {
            assert.equal(z.readJsonParams(text), null, text);
        }
    });

    it('reads data-zephra-collapse: never, a width, or the default', () => {
        const cases = [[null, 0], ['', 0], ['never', -1], [' NEVER ', -1], ['700', 700], ['700px', 700],
                       ['0', 0], ['-5', 0], ['wide', 0]];
        for (const [value, rule] of cases) assert.equal(z.collapseRule(value), rule, String(value));
    });
});
