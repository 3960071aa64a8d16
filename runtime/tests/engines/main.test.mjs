// The main cases of the browser tests in every engine: the worked example, the three-level
// widget and the sample page, and the phone, right-to-left and arrow-key cases. Which engines:
// ZEPHRA_ENGINES, a comma-separated list of chromium, firefox and webkit (default: all three).

import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Workspace, binDir, page } from '../support.mjs';
import { missing, start, until } from './drivers.mjs';

const engines = (process.env.ZEPHRA_ENGINES || 'chromium,firefox,webkit').split(',').filter(Boolean);

// Script errors of the page, gathered from its first line on.
const CATCH = `<script>window.zephraErrors = [];
addEventListener('error', function (e) { zephraErrors.push(String(e.message)); });</script>`;

let ws;
const blocks = {};

before(() => {
    ws = new Workspace('zephra-engines-');
    ws.run('zephra_runtime_fixture', ['widgets', ws.dir]);
    ws.run('zephra_runtime_fixture', ['tree', '1000', ws.file('tree.wgt')]);
    for (const name of ['example', 'three', 'tree']) blocks[name] = ws.html(`${name}.wgt`);
    ws.write('example.htm', page('Example', blocks.example, CATCH));
    ws.write('three.htm', page('Three', blocks.three, CATCH));
    ws.write('rtl.htm', page('Right to left', `<div dir="rtl">${blocks.three}</div>`, CATCH));
    ws.write('bar.htm', page('Bar', blocks.tree.replace('<applet ', '<applet data-zephra-collapse="never" '), CATCH));
});

after(() => ws?.remove());

// Opens a page and waits until every sub menu is built and the images are in.
async function open(session, name, size) {
    const url = name.includes(':') ? name : ws.url(name);
    const tab = await session.open(url, size);
    await until(() => tab.evaluate(() => {
        const navs = [...document.querySelectorAll('nav.zephra-box')];
        return navs.length > 0 && navs.every((n) => n.hasAttribute('data-zephra-ready') &&
                                                    !n.classList.contains('zephra-loading'));
    }), `the menus of ${name}`);
    tab.done = async () => {
        const errors = await tab.evaluate(() => window.zephraErrors || []);
        assert.deepEqual([...tab.errors, ...errors], []);
        await tab.close();
    };
    return tab;
}

// Page coordinates of the centre of the cell with this label.
function centre(tab, text) {
    return tab.evaluate((label) => {
        const c = [...document.querySelectorAll('nav.zephra-box .zc')].find((e) => e.textContent === label);
        const r = c.getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2];
    }, text);
}

function focusCell(tab, text) {
    return tab.evaluate((label) => {
        [...document.querySelectorAll('nav.zephra-box .zc')].find((e) => e.textContent === label).focus();
    }, text);
}

const focused = (tab) => tab.evaluate(() => document.activeElement.textContent ||
                                            document.activeElement.getAttribute('aria-label'));
const shown = (tab, n) => tab.evaluate((m) => {
    const ul = document.querySelector(`ul[data-menu="${m}"]`);
    return !!ul && !ul.hidden && getComputedStyle(ul).display !== 'none';
}, n);

async function geometry(tab) {
    return tab.evaluate(() => {
        const nav = document.querySelector('nav.zephra-box');
        for (const ul of nav.querySelectorAll('ul[hidden]')) ul.hidden = false;
        const o = nav.getBoundingClientRect();
        const rect = (e) => {
            const r = e.getBoundingClientRect();
            return [r.left - o.left, r.top - o.top, r.right - o.left, r.bottom - o.top];
        };
        return {
            width: o.width,
            height: o.height,
            menus: [...nav.querySelectorAll('ul[data-menu]')].map((ul) => ({
                number: Number(ul.dataset.menu),
                rect: rect(ul),
                cells: [...ul.children].map((li) => rect(li)),
            })).sort((a, b) => a.number - b.number),
        };
    });
}

for (const engine of engines) {
    const why = missing(engine);
    describe(engine, { skip: why || false }, () => {
        let session;
        before(async () => {
            session = await start(engine);
        });
        after(async () => {
            await session?.close();
        });

        it('worked example and three-level widget: places, hover, focus and Escape', async () => {
            for (const name of ['example', 'three']) {
                const model = ws.geometry(`${name}.wgt`);
                const tab = await open(session, `${name}.htm`);
                const seen = await geometry(tab);
                assert.deepEqual([seen.width, seen.height], [model.width, model.height], name);
                assert.deepEqual(seen.menus.map((m) => [m.number, m.rect, m.cells]),
                                 model.menus.map((m) => [m.number, m.rect, m.cells.map((c) => c.rect)]), name);
                await tab.done();
            }
            const tab = await open(session, 'example.htm');
            await tab.move(...await centre(tab, 'Products'));
            await until(() => shown(tab, 1), 'the sub menu to open on hover', 5000);
            await tab.move(800, 600);
            await until(async () => !(await shown(tab, 1)), 'the sub menu to close', 5000);
            await focusCell(tab, 'Products');
            assert.equal(await shown(tab, 1), true);
            await tab.press('Escape');
            assert.equal(await shown(tab, 1), false);
            await tab.done();
        });

        it('the component\'s sample page runs its menu', async () => {
            const tab = await open(session, pathToFileURL(path.join(binDir, 'Sample', 'sample.htm')).href);
            const seen = await tab.evaluate(() => ({
                cells: document.querySelectorAll('nav.zephra-box .zc').length,
                images: [...document.querySelectorAll('nav img')].filter((i) => i.complete && i.naturalWidth > 0).length,
            }));
            assert.ok(seen.cells > 3 && seen.images > 0, JSON.stringify(seen));
            await tab.move(...await centre(tab, 'Products'));
            await until(() => shown(tab, 1), 'Products to open', 5000);
            await tab.done();
        });

        it('a narrow viewport gets the menu button and its panel', async () => {
            const tab = await open(session, 'three.htm', { width: 390, height: 700 });
            const width = await tab.evaluate(() => document.documentElement.clientWidth);
            assert.ok(width < 520, `the viewport is narrower than the box (${width})`);
            // Where the screen is wider than the menus, the box collapses in the frame after the
            // observer's first report.
            await until(() => tab.evaluate(() => document.querySelector('nav.zephra-box').classList.contains('zcol')),
                        'the box to collapse', 5000);
            const closed = await tab.evaluate(() => {
                const toggle = document.querySelector('nav.zephra-box .ztog');
                const r = toggle.getBoundingClientRect();
                const root = document.documentElement;
                return { size: [r.width, r.height], sideways: root.scrollWidth > root.clientWidth,
                         x: r.left + r.width / 2, y: r.top + r.height / 2 };
            });
            assert.deepEqual([closed.size, closed.sideways], [[44, 44], false]);
            await tab.click(closed.x, closed.y);
            await tab.click(...await centre(tab, 'Products'));
            const panel = await tab.evaluate(() => {
                const root = document.documentElement;
                return {
                    expanded: document.querySelector('.ztog').getAttribute('aria-expanded'),
                    visible: [...document.querySelectorAll('nav.zephra-box .zc')].filter((c) => {
                        const r = c.getBoundingClientRect();
                        return r.height >= 44 && r.left >= 0 && r.right <= root.clientWidth;
                    }).map((c) => c.textContent || c.getAttribute('aria-label')),
                    sideways: root.scrollWidth > root.clientWidth,
                };
            });
            assert.deepEqual(panel, {
                expanded: 'true', sideways: false,
                visible: ['Home', 'Label, with comma', 'Products', 'Software', 'Hardware', 'Two\nlines',
                          'Search the site', 'Left', 'Right'],
            });
            await tab.done();
        });

        it('a right-to-left page mirrors the menus and the arrow keys', async () => {
            const tab = await open(session, 'rtl.htm');
            await focusCell(tab, 'Products');
            await tab.press('ArrowLeft');
            assert.equal(await focused(tab), 'Software');
            const seen = await tab.evaluate(() => {
                const r = (sel) => document.querySelector(sel).getBoundingClientRect();
                const nav = r('nav.zephra-box'), menu = r('ul[data-menu="0"]');
                return { right: nav.right - menu.right, sub: r('ul[data-menu="1"]').right,
                         item: r('ul[data-menu="0"] li:nth-child(4)').left };
            });
            assert.equal(seen.right, 10);
            assert.ok(seen.sub <= seen.item, JSON.stringify(seen));
            await tab.press('ArrowRight');
            assert.equal(await focused(tab), 'Products');
            await tab.done();
        });

        it('arrow keys in a horizontal bar and its sub menus', async () => {
            const tab = await open(session, 'bar.htm');
            await focusCell(tab, 'Item 0');
            const keys = [['ArrowRight', 'Item 1'], ['ArrowDown', 'Item 20'], ['ArrowDown', 'Item 21'],
                          ['ArrowRight', 'Item 220'], ['ArrowLeft', 'Item 21'], ['Escape', 'Item 1'],
                          ['ArrowLeft', 'Item 0']];
            const seen = [];
            for (const [key] of keys) {
                await tab.press(key);
                seen.push([key, await focused(tab)]);
            }
            assert.deepEqual(seen, keys);
            await tab.done();
        });
    });
}
