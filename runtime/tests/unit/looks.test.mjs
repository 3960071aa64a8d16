// Looks: gradients, text effects and bevels as CSS, the rules of a style class, and which
// addresses are followed.

import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { z } from './script.mjs';

const look = (changes) => ({ ...z.readLook([], 0), back: '#008040', ...changes });

describe('looks', () => {
    it('draws item backgrounds 2-9 as gradients between black or white and the colour', () => {
        const cases = [
            // background code, gradient digit (0 single, 1 bi-direction), CSS
            [0, 0, ''],
            [1, 0, ''],
            [2, 0, 'linear-gradient(to right,#000000,#008040)'],
            [3, 0, 'linear-gradient(to right,#ffffff,#008040)'],
            [4, 0, 'linear-gradient(to right,#008040,#000000)'],
            [5, 0, 'linear-gradient(to right,#008040,#ffffff)'],
            [6, 0, 'linear-gradient(to bottom,#000000,#008040)'],
            [9, 0, 'linear-gradient(to bottom,#008040,#ffffff)'],
            [2, 1, 'linear-gradient(to right,#000000,#008040 50%,#000000)'],
            [8, 1, 'linear-gradient(to bottom,#008040,#000000 50%,#008040)'],
        ];
        for (const [background, gradient, css] of cases) {
            assert.equal(z.gradient(look({ background, gradient })), css, `${background}/${gradient}`);
        }
        assert.match(z.lookCss(look({ background: 0 }), false).cell, /^background:transparent;/);
        assert.match(z.lookCss(look({ background: 1 }), false).cell, /^background:#008040;/);
        assert.match(z.lookCss(look({ background: 2, gradient: 0 }), false).cell,
                     /^background:#008040 linear-gradient\(to right,#000000,#008040\);/);
    });

    it('rings text in the colour that stands off it, and bevels raised or sunken', () => {
        assert.equal(z.isLight('#ffffff'), true);
        assert.equal(z.isLight('#808080'), false);
        assert.equal(z.isLight('#818181'), true);
        assert.match(z.effect(look({ effect: 1, text: '#ffffff' })), /^1px 0 0 #000000,/);
        assert.match(z.effect(look({ effect: 1, text: '#000000' })), /^1px 0 0 #ffffff,/);
        assert.equal(z.effect(look({ effect: 0 })), 'none');
        assert.equal(z.effect(look({ effect: 7 })), 'none');
        // Raised: light at top and left; sunken the reverse.
        assert.match(z.bevel(1), /^inset 1px 1px 0 rgba\(255,255,255/);
        assert.match(z.bevel(2), /^inset 1px 1px 0 rgba\(0,0,0/);
        assert.equal(z.bevel(0), 'none');
    });

    it('places text and image by alignment and offset, mirrored on a right-to-left page', () => {
        const cases = [
            // text align, offset, rtl, CSS start
            [0, 6, false, 'left:6px;right:auto;'],
            [2, 6, false, 'left:auto;right:6px;'],
            [1, 6, false, 'left:50%;right:auto;margin-left:6px;'],
            [0, 6, true, 'left:auto;right:6px;'],
            [2, 6, true, 'left:6px;right:auto;'],
            [1, 6, true, 'left:50%;right:auto;margin-left:-6px;'],
        ];
        for (const [textAlign, textOffset, rtl, start] of cases) {
            const css = z.lookCss(look({ textAlign, textOffset }), rtl).text;
            assert.ok(css.startsWith(start), `${textAlign} ${rtl}: ${css}`);
        }
        const fonts = [[0, 'serif'], [1, 'sans-serif'], [2, 'monospace'], [7, 'serif']];
        for (const [font, family] of fonts) {
            assert.match(z.lookCss(look({ font }), false).cell, new RegExp(`;font-family:${family};`));
        }
    });

    it('writes a style class as single rules, one state each, the expand button in the text colour', () => {
        const state = (back, text) => [back, text, '011', '0', '1', '13', '1', '00', '0', '0', '', ''];
        const looks = [...state('003060', 'ff0000'), ...state('0070c0', '00ff00'), ...state('002040', '0000ff')].join(',');
        const rules = z.styleRules('zs7', looks, 100, 24, false);
        assert.equal(rules.length, 12);
        for (const rule of rules) {
            // insertRule takes one rule: one block, at the end.
            assert.equal(rule.split('{').length, 2, rule);
            assert.ok(rule.endsWith('}') && rule.indexOf('}') === rule.length - 1, rule);
        }
        assert.equal(rules[0], '.zs7>li{width:100px;height:24px}');
        const colour = (rule) => /(?:^|[;{])color:(#[0-9a-f]{6})/.exec(rule)?.[1];
        assert.deepEqual([rules[1], rules[4], rules[7], rules[10], rules[11]].map(colour),
                         ['#ff0000', '#00ff00', '#0000ff', '#ff0000', '#00ff00']);
        assert.ok(rules[4].startsWith('.zs7>li>.zc:hover,.zs7>li>.zc:focus,.zs7>li>.zc.zopen{'), rules[4]);
        assert.ok(rules[7].startsWith('.zs7>li>.zc:active,.zs7>li>.zc.zdown,.zs7>li>.zc.zcur{'), rules[7]);
    });

    it('follows http, https, mailto, ftp, file and news addresses only', () => {
        const base = 'https://example.org/site/page.html';
        const cases = [
            ['', ''],
            ['a.html?x=1,2', 'https://example.org/site/a.html?x=1,2'],
            ['../up.html#top', 'https://example.org/up.html#top'],
            ['HTTP://Example.org/', 'http://example.org/'],
            ['mailto:me@example.org', 'mailto:me@example.org'],
            ['ftp://example.org/f', 'ftp://example.org/f'],
            ['news:comp.lang', 'news:comp.lang'],
            ['file:///tmp/x.gif', 'file:///tmp/x.gif'],
            ['javascript:alert(1)', ''],
            [' JavaScript:alert(1)', ''],
            ['data:text/html,<b>x</b>', ''],
            ['vbscript:x', ''],
            ['http://[bad', ''],
        ];
        for (const [text, url] of cases) assert.equal(z.safeUrl(base, text), url, text);
    });
});
