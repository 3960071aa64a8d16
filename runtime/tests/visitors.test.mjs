// zephracore.js for phones, touch, keyboard, zoom and right-to-left pages, in Chromium.

import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Workspace, axeSource, binDir, launchBrowser, openReady, page, saveScreenshot } from './support.mjs';

let ws;
let browser;
const blocks = {};
const sample = path.join(binDir, 'Sample', 'sample.htm');

// The applet of a block with extra attributes.
function withApplet(block, attributes) {
    return block.replace('<applet ', `<applet ${attributes} `);
}

// The nav of an HTML5 block with extra attributes.
function withNav(block, attributes) {
    return block.replace('<nav ', `<nav ${attributes} `);
}

before(async () => {
    ws = new Workspace('zephra-visitors-');
    ws.run('zephra_runtime_fixture', ['widgets', ws.dir]);
    ws.run('zephra_runtime_fixture', ['tree', '1000', ws.file('tree.wgt')]);
    for (const name of ['example', 'three', 'tree']) blocks[name] = ws.html(`${name}.wgt`);
    blocks.threeHtml5 = ws.run('zephra', ['html', ws.file('three.wgt'), '--html5', '--web']);
    ws.write('three.htm', page('Three', blocks.three));
    ws.write('rtl.htm', page('Right to left', `<div dir="rtl">${blocks.three}</div>`));
    // A wide bar that never collapses, for sub menus at the right edge and the arrow keys.
    ws.write('bar.htm', page('Bar', withApplet(blocks.tree, 'data-zephra-collapse="never"')));
    ws.write('software.html', '<!DOCTYPE html><title>Software</title><p>Software</p>');
    fs.mkdirSync(ws.file('cur'));
    // Home links to a place on the page itself.
    ws.write('cur/index.html', page('Current', blocks.three.replace(',index.html"', ',#top"'))
        .replace('<script src="zephracore.js"', '<script src="../zephracore.js"'));
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    ws?.remove();
});

function open(url, options = {}) {
    return openReady(browser, url.includes(':') ? url : ws.url(url), options);
}

function cell(tab, text) {
    return tab.locator('nav.zephra-box .zc', { hasText: new RegExp(`^${text}$`) });
}

const focused = (tab) => tab.evaluate(() => document.activeElement.textContent ||
                                            document.activeElement.getAttribute('aria-label'));

async function violations(tab) {
    await tab.addScriptTag({ content: axeSource() });
    return tab.evaluate(async () => {
        const result = await window.axe.run(document, {
            runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
            rules: { 'color-contrast': { enabled: false } },
        });
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
}

// Whether the box shows as its menu button, with what the visitor can see and reach.
const state = (tab) => tab.evaluate(() => {
    const nav = document.querySelector('nav.zephra-box');
    const toggle = nav.querySelector('.ztog');
    const r = toggle.getBoundingClientRect();
    const root = document.documentElement;
    return {
        collapsed: nav.classList.contains('zcol'),
        toggle: getComputedStyle(toggle).display === 'none' ? null
            : { width: r.width, height: r.height, expanded: toggle.getAttribute('aria-expanded') },
        sideways: root.scrollWidth > root.clientWidth,
    };
});

describe('narrow screens', () => {
    it('a phone gets a menu button whose panel reaches every item as accordions', async () => {
        const tab = await open(pathToFileURL(sample).href,
                               { viewport: { width: 390, height: 844 }, hasTouch: true });
        assert.deepEqual(await state(tab), { collapsed: true, toggle: { width: 44, height: 44, expanded: 'false' },
                                             sideways: false });
        const shot = saveScreenshot('runtime_phone_closed.png');
        if (shot) await tab.screenshot({ path: shot });
        const button = tab.getByRole('button', { exact: true, name: await tab.evaluate(() =>
            document.querySelector('nav.zephra-box').getAttribute('aria-label')) });
        await button.tap();
        assert.equal(await button.getAttribute('aria-expanded'), 'true');
        // Every sub menu opens in place below its item, indented; each item shows whole, at least
        // 44 pixels high, inside the viewport, once the sub menus on its path are open.
        const visible = () => tab.evaluate(() => [...document.querySelectorAll('nav.zephra-box .zc')]
            .filter((c) => {
                const r = c.getBoundingClientRect();
                return r.width > 0 && r.left >= 0 && r.right <= document.documentElement.clientWidth &&
                    r.height >= 44;
            }).map((c) => c.dataset.zephraItem));
        const reached = new Set(await visible());
        const openers = tab.locator('nav.zephra-box :is(.zc,.zx)[aria-expanded]');
        for (let i = 0; i < await openers.count(); i++) {
            if (await openers.nth(i).getAttribute('aria-expanded') === 'false') await openers.nth(i).tap();
            for (const item of await visible()) reached.add(item);
        }
        const seen = await tab.evaluate(() => ({
            cells: [...document.querySelectorAll('nav.zephra-box .zc')].map((c) => c.dataset.zephraItem),
            sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth,
            indented: (() => {
                const sub = document.querySelector('nav.zephra-box ul ul:not([hidden]) .zc');
                const top = document.querySelector('nav.zephra-box ul .zc');
                return sub.getBoundingClientRect().left - top.getBoundingClientRect().left;
            })(),
        }));
        assert.ok(seen.cells.length > 5);
        assert.deepEqual([...reached].sort(), [...seen.cells].sort());
        assert.equal(seen.sideways, false);
        assert.ok(seen.indented >= 16, `sub menus are indented (${seen.indented})`);
        const opened = saveScreenshot('runtime_phone_open.png');
        if (opened) await tab.screenshot({ path: opened });
        assert.deepEqual(await violations(tab), []);
        await tab.done();
    });

    it('switches back to the bar when there is room again', async () => {
        const tab = await open('three.htm', { viewport: { width: 390, height: 700 } });
        assert.equal((await state(tab)).collapsed, true);
        await tab.getByRole('button', { name: 'Menu', exact: true }).click();
        await tab.setViewportSize({ width: 900, height: 700 });
        await tab.waitForFunction(() => !document.querySelector('nav.zephra-box').classList.contains('zcol'));
        const back = await tab.evaluate(() => {
            const nav = document.querySelector('nav.zephra-box');
            const menu = nav.querySelector('ul[data-menu="0"]').getBoundingClientRect();
            const box = nav.getBoundingClientRect();
            return { box: [box.width, box.height], menu: [menu.left - box.left, menu.top - box.top],
                     toggle: getComputedStyle(nav.querySelector('.ztog')).display };
        });
        assert.deepEqual(back, { box: [520, 300], menu: [10, 10], toggle: 'none' });
        await tab.done();
    });

    it('a panel longer than the viewport scrolls within itself', async () => {
        const tab = await open('three.htm', { viewport: { width: 390, height: 300 } });
        await tab.getByRole('button', { name: 'Menu', exact: true }).click();
        const panel = await tab.evaluate(() => {
            const p = document.querySelector('nav.zephra-box .zpanel');
            p.scrollTop = p.scrollHeight;
            const last = [...p.querySelectorAll('.zc')].pop().getBoundingClientRect();
            return { height: p.clientHeight, scrolls: p.scrollHeight > p.clientHeight,
                     lastInside: last.bottom <= p.getBoundingClientRect().bottom + 1 };
        });
        assert.deepEqual(panel, { height: 256, scrolls: true, lastInside: true });
        await tab.done();
    });

    it('follows data-zephra-collapse: never, or a width below which to collapse', async () => {
        const cases = [
            // block, attribute, viewport width, collapsed
            ['applet', '', 900, false],
            ['applet', '', 500, true],
            ['applet', 'data-zephra-collapse="never"', 390, false],
            ['applet', 'data-zephra-collapse="700"', 900, false],
            ['applet', 'data-zephra-collapse="700"', 650, true],
            // An HTML5 block takes the attribute on its nav.
            ['html5', '', 500, true],
            ['html5', 'data-zephra-collapse="never"', 390, false],
            ['html5', 'data-zephra-collapse="700"', 900, false],
            ['html5', 'data-zephra-collapse="700"', 650, true],
        ];
        for (const [form, attribute, width, collapsed] of cases) {
            const block = form === 'applet' ? withApplet(blocks.three, attribute)
                                            : withNav(blocks.threeHtml5, attribute);
            ws.write('collapse.htm', page('Collapse', block));
            const tab = await open('collapse.htm', { viewport: { width, height: 600 } });
            await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
            assert.equal((await state(tab)).collapsed, collapsed,
                         `${form} ${attribute || 'default'} at ${width}`);
            await tab.done();
        }
    });

    it('draws the menu button in the box\'s text colour, so it shows on a dark box', async () => {
        for (const [back, colour] of [['102030', 'rgb(255, 255, 255)'], ['f0f4fa', 'rgb(0, 0, 0)']]) {
            ws.write('dark.htm', page('Dark', blocks.three.replace(/name="ApStyle" value="f0f4fa,/,
                                                                   `name="ApStyle" value="${back},`)));
            const tab = await open('dark.htm', { viewport: { width: 390, height: 700 } });
            const seen = await tab.evaluate(() => {
                const nav = document.querySelector('nav.zephra-box');
                const toggle = nav.querySelector('.ztog');
                return { collapsed: nav.classList.contains('zcol'), box: getComputedStyle(nav).color,
                         toggle: getComputedStyle(toggle).color,
                         bars: getComputedStyle(toggle, '::before').backgroundColor };
            });
            assert.deepEqual(seen, { collapsed: true, box: colour, toggle: colour, bars: colour }, back);
            await tab.done();
        }
    });

    it('a link to the page itself closes the panel and its sub menus', async () => {
        const tab = await open('cur/index.html', { viewport: { width: 390, height: 700 }, hasTouch: true });
        await tab.getByRole('button', { name: 'Menu', exact: true }).tap();
        await cell(tab, 'Products').tap();
        assert.equal(await tab.evaluate(() => !document.querySelector('ul[data-menu="1"]').hidden), true);
        await cell(tab, 'Home').tap();
        await tab.waitForURL(/#top$/);
        const after = await tab.evaluate(() => ({
            panel: getComputedStyle(document.querySelector('.zpanel')).display,
            sub: document.querySelector('ul[data-menu="1"]').hidden,
            toggle: document.querySelector('.ztog').getAttribute('aria-expanded'),
        }));
        assert.deepEqual(after, { panel: 'none', sub: true, toggle: 'false' });
        await tab.done();
    });
});

describe('sub menus on screen', () => {
    it('open to the other side of their item at the right edge, at every depth', async () => {
        const tab = await open('bar.htm', { viewport: { width: 900, height: 700 } });
        await cell(tab, 'Item 7').focus();
        await cell(tab, 'Item 80').focus();
        const seen = await tab.evaluate(() => {
            const rect = (text) => [...document.querySelectorAll('.zc')].find((c) => c.textContent === text)
                .getBoundingClientRect();
            const menu = (text) => document.getElementById([...document.querySelectorAll('.zc')]
                .find((c) => c.textContent === text).closest('li').querySelector(':scope > .zx')
                .getAttribute('aria-controls')).getBoundingClientRect();
            return { item7: rect('Item 7'), sub7: menu('Item 7'), item80: rect('Item 80'), sub80: menu('Item 80'),
                     width: document.documentElement.clientWidth };
        });
        // Where it fits, the model's place: below the bar item, left edges together.
        assert.equal(seen.sub7.left, seen.item7.left);
        assert.equal(seen.sub7.top, seen.item7.top + 24);
        // The next level would pass the right edge: it opens on the left of its item.
        assert.ok(seen.sub80.right <= seen.width, JSON.stringify(seen));
        assert.ok(seen.sub80.right <= seen.item80.left, JSON.stringify(seen));
        await tab.done();
    });

    it('move up, and scroll within themselves when taller than the viewport', async () => {
        const tab = await open('bar.htm', { viewport: { width: 900, height: 200 } });
        await cell(tab, 'Item 2').focus();
        const seen = await tab.evaluate(() => {
            const ul = document.querySelector('ul[data-menu="0"] > li:nth-child(3) > ul');
            const r = ul.getBoundingClientRect();
            return { top: r.top, bottom: r.bottom, scrolls: ul.scrollHeight > ul.clientHeight,
                     overflow: getComputedStyle(ul).overflowY };
        });
        assert.ok(seen.top >= 0 && seen.bottom <= 200, JSON.stringify(seen));
        assert.equal(seen.scrolls, true);
        assert.equal(seen.overflow, 'auto');
        const last = cell(tab, 'Item 39');
        await last.focus();
        assert.ok(await last.evaluate((c) => {
            const r = c.getBoundingClientRect();
            return r.top >= 0 && r.bottom <= 200;
        }), 'the last item scrolls into view');
        await tab.done();
    });

    it('mirror on a right-to-left page: menus from the right, sub menus leftwards, arrows swapped', async () => {
        const tab = await open('rtl.htm');
        const seen = await tab.evaluate(() => {
            const nav = document.querySelector('nav.zephra-box').getBoundingClientRect();
            const menu = document.querySelector('ul[data-menu="0"]').getBoundingClientRect();
            return { right: nav.right - menu.right, top: menu.top - nav.top };
        });
        assert.deepEqual(seen, { right: 10, top: 10 });
        await cell(tab, 'Products').focus();
        await tab.keyboard.press('ArrowLeft'); // into the sub menu, which opens on the left
        assert.equal(await focused(tab), 'Software');
        const sides = await tab.evaluate(() => {
            const r = (sel) => document.querySelector(sel).getBoundingClientRect();
            return { products: r('ul[data-menu="0"] li:nth-child(4)'), sub: r('ul[data-menu="1"]') };
        });
        assert.ok(sides.sub.right <= sides.products.left, JSON.stringify(sides));
        await tab.keyboard.press('ArrowLeft');
        assert.equal(await focused(tab), 'Deep one');
        const shot = saveScreenshot('runtime_rtl_open.png');
        if (shot) await tab.screenshot({ path: shot });
        await tab.keyboard.press('ArrowUp'); // back out of the horizontal menu
        assert.equal(await focused(tab), 'Software');
        await tab.keyboard.press('ArrowRight');
        assert.equal(await focused(tab), 'Products');
        assert.deepEqual(await violations(tab), []);
        await tab.done();
    });
});

describe('keyboard and links', () => {
    it('arrow keys in a horizontal bar and the vertical menus below it', async () => {
        const tab = await open('bar.htm');
        const keys = [
            // key, focused after it
            ['ArrowRight', 'Item 1'],
            ['ArrowDown', 'Item 20'], // opens Item 1's menu and moves in
            ['ArrowDown', 'Item 21'],
            ['ArrowUp', 'Item 20'],
            ['End', 'Item 29'],
            ['ArrowRight', 'Item 300'], // Item 29 opens its menu to the right
            ['ArrowLeft', 'Item 29'],
            ['Escape', 'Item 1'],
            ['ArrowLeft', 'Item 0'],
            ['ArrowLeft', 'Item 9'], // round the end
        ];
        await cell(tab, 'Item 0').focus();
        const seen = [];
        for (const [key] of keys) {
            await tab.keyboard.press(key);
            seen.push([key, await focused(tab)]);
        }
        assert.deepEqual(seen, keys);
        await tab.done();
    });

    it('arrow keys in a vertical bar: Right opens, Left goes back', async () => {
        const tab = await open('three.htm');
        await cell(tab, 'Products').focus();
        const keys = [['ArrowRight', 'Software'], ['ArrowDown', 'Hardware'], ['ArrowUp', 'Software'],
                      ['ArrowRight', 'Deep one'], ['ArrowRight', 'Deep two'], ['ArrowUp', 'Software'],
                      ['ArrowLeft', 'Products'], ['ArrowDown', 'Two\nlines']];
        const seen = [];
        for (const [key] of keys) {
            await tab.keyboard.press(key);
            seen.push([key, await focused(tab)]);
        }
        assert.deepEqual(seen, keys);
        assert.equal(await tab.evaluate(() => document.querySelector('ul[data-menu="1"]').hidden), true);
        await tab.done();
    });

    it('a link with a sub menu: the link follows, its button opens with Enter and Space', async () => {
        const tab = await open('three.htm');
        await cell(tab, 'Products').focus();
        await cell(tab, 'Software').focus();
        await tab.keyboard.press('Escape');
        const expand = tab.getByRole('button', { name: 'Software sub menu' });
        const shown = () => tab.evaluate(() => !document.querySelector('ul[data-menu="2"]').hidden);
        await tab.keyboard.press('Tab');
        assert.equal(await focused(tab), 'Software sub menu');
        assert.equal(await shown(), false);
        await tab.keyboard.press('Space');
        assert.equal(await shown(), true);
        assert.equal(await expand.getAttribute('aria-expanded'), 'true');
        await tab.keyboard.press('Enter');
        assert.equal(await shown(), false);
        await tab.keyboard.press('Enter');
        await tab.keyboard.press('Tab');
        assert.equal(await focused(tab), 'Deep one');
        await cell(tab, 'Software').focus();
        await Promise.all([tab.waitForURL(/software\.html$/), tab.keyboard.press('Enter')]);
        await tab.done();
    });

    it('marks the link to the page shown as current, in its clicked look', async () => {
        const tab = await open(`${ws.url('cur/index.html')}#somewhere`);
        const seen = await tab.evaluate(() => [...document.querySelectorAll('nav.zephra-box [aria-current]')]
            .map((c) => [c.textContent, c.getAttribute('aria-current'), getComputedStyle(c).backgroundColor]));
        assert.deepEqual(seen, [['Home', 'page', 'rgb(0, 32, 64)']]);
        await tab.done();
    });

    it('opens _blank in any case of letters without handing over the page', async () => {
        const cases = [['_blank', 'noopener'], ['_BLANK', 'noopener'], ['_Blank', 'noopener'], ['content', null]];
        const pages = cases.map(([target]) => blocks.three.replace('_blank,two.html', `${target},two.html`));
        ws.write('targets.htm', page('Targets', pages.join('\n')));
        const tab = await open('targets.htm');
        const seen = await tab.evaluate(() => [...document.querySelectorAll('nav.zephra-box')].map((nav) => {
            const c = [...nav.querySelectorAll('.zc')].find((e) => e.textContent.startsWith('Two'));
            return [c.target, c.rel || null];
        }));
        assert.deepEqual(seen, cases.map(([target, rel]) => [target, rel]));
        await tab.done();
    });

    it('names every cell after its menu and item in the block', async () => {
        const tab = await open('three.htm');
        const cells = await tab.evaluate(() => [...document.querySelectorAll('nav.zephra-box .zc')]
            .map((c) => [c.dataset.zephraItem, c.textContent || c.getAttribute('aria-label')]));
        const params = new Map([...blocks.three.matchAll(/<param name="I(\d+)-(\d+)" value="([^,"]*)/g)]
            .map((m) => [`${m[1]}/${m[2]}`, m[3]]));
        assert.equal(new Set(cells.map(([item]) => item)).size, cells.length);
        for (const [item, text] of cells) {
            assert.ok(params.has(item), item);
            if (params.get(item)) assert.equal(params.get(item).replace('|_#`', '\n').replace('~@^`', ','), text);
        }
        await tab.done();
    });

    it('drops its only motion when the visitor asks for less', async () => {
        for (const [reducedMotion, duration] of [['no-preference', '0.15s'], ['reduce', '0s']]) {
            const tab = await open('three.htm', { reducedMotion });
            assert.equal(await tab.evaluate(() => getComputedStyle(document.querySelector('.zx'), '::before')
                .transitionDuration), duration);
            await tab.done();
        }
    });
});

describe('pages that change without loading', () => {
    it('zephraDestroy removes the menus with their listeners, and zephraInit makes them again once', async () => {
        const tab = await open('three.htm');
        const seen = await tab.evaluate(() => {
            const old = document.querySelector('nav.zephra-box');
            const rules = document.getElementById('zephracore-style').sheet.cssRules.length;
            const removed = window.zephraDestroy(document.querySelector('main'));
            const between = { navs: document.querySelectorAll('nav').length,
                              applets: document.querySelectorAll('main > p > applet').length,
                              rules: document.getElementById('zephracore-style').sheet.cssRules.length };
            const made = window.zephraInit(document.querySelector('main')).length;
            const again = window.zephraInit(document.querySelector('main')).length;
            return { removed, between, made, again, rulesBefore: rules,
                     rulesAfter: document.getElementById('zephracore-style').sheet.cssRules.length,
                     navs: document.querySelectorAll('nav.zephra-box').length, oldAttached: old.isConnected };
        });
        assert.equal(seen.removed, 1);
        assert.deepEqual(seen.between.navs, 0);
        assert.equal(seen.between.applets, 1);
        assert.ok(seen.between.rules < seen.rulesBefore);
        assert.deepEqual([seen.made, seen.again, seen.navs, seen.oldAttached], [1, 0, 1, false]);
        // The new menus work; the old listeners are gone with their box.
        await cell(tab, 'Products').hover();
        await tab.waitForFunction(() => !document.querySelector('ul[data-menu="1"]').hidden);
        assert.equal(await tab.locator('[aria-expanded=true]').count(), 1);
        await tab.done();
    });
});
