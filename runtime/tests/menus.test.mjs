// zephracore.js in Chromium, on blocks written by the component for widgets made for the tests.

import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Workspace, axeSource, binDir, launchBrowser, page, saveScreenshot } from './support.mjs';

let ws;
let browser;
const blocks = {};

before(async () => {
    ws = new Workspace();
    ws.run('zephra_runtime_fixture', ['widgets', ws.dir]);
    for (const name of ['example', 'three', 'corners']) {
        blocks[name] = ws.html(`${name}.wgt`);
        ws.write(`${name}.htm`, page(`Widget ${name}`, blocks[name]));
    }
    for (const target of ['index', 'w', 'two', 'search', 'deep1', 'deep2', 'software', 'left']) {
        ws.write(`${target}.html`, page(`Page ${target}`, `<p>${target}</p>`).replace(
            '<script src="zephracore.js" defer></script>', ''));
    }
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    ws?.remove();
});

// A fresh page on file, failing the test on any script error.
async function open(name, options = {}) {
    const context = await browser.newContext({ viewport: { width: 900, height: 700 }, ...options });
    const tab = await context.newPage();
    const errors = [];
    tab.on('pageerror', (e) => errors.push(e));
    await tab.goto(ws.url(name));
    await tab.waitForSelector('nav.zephra-box');
    // Sub menus are built while the page is idle; measuring wants them all.
    await tab.waitForFunction(() => [...document.querySelectorAll('nav.zephra-box')]
        .every((nav) => nav.hasAttribute('data-zephra-ready')));
    tab.errors = errors;
    tab.done = async () => {
        assert.deepEqual(errors.map(String), []);
        await context.close();
    };
    return tab;
}

// Rectangles of every menu and cell relative to the box, with every sub menu shown.
async function measure(tab) {
    return tab.evaluate(() => {
        const nav = document.querySelector('nav.zephra-box');
        for (const ul of nav.querySelectorAll('ul[hidden]')) ul.hidden = false;
        const origin = nav.getBoundingClientRect();
        const rect = (e) => {
            const r = e.getBoundingClientRect();
            return [r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top];
        };
        return {
            width: origin.width,
            height: origin.height,
            menus: [...nav.querySelectorAll('ul[data-menu]')]
                .map((ul) => ({
                    number: Number(ul.dataset.menu),
                    rect: rect(ul),
                    cells: [...ul.children].map((li) => ({
                        label: li.querySelector(':scope > .zc .zt')?.textContent ?? '',
                        rect: rect(li),
                    })),
                }))
                .sort((a, b) => a.number - b.number),
        };
    });
}

// The cell of an item by its whole label.
function cell(tab, text) {
    return tab.locator('nav.zephra-box .zc', { hasText: new RegExp(`^${text}$`) });
}

function label(text) {
    return text.replace(/\r\n/g, '\n');
}

describe('geometry', () => {
    for (const name of ['example', 'three', 'corners']) {
        it(`menus and cells of ${name} lie where the model puts them`, async () => {
            const model = ws.geometry(`${name}.wgt`);
            const tab = await open(`${name}.htm`);
            const shown = await measure(tab);
            assert.equal(shown.width, model.width);
            assert.equal(shown.height, model.height);
            assert.equal(shown.menus.length, model.menus.length);
            for (const [i, menu] of model.menus.entries()) {
                const seen = shown.menus[i];
                assert.equal(seen.number, menu.number);
                assert.deepEqual(seen.rect, menu.rect, `menu ${menu.number}`);
                assert.deepEqual(
                    seen.cells.map((c) => [c.label, c.rect]),
                    menu.cells.map((c) => [label(c.label), c.rect]),
                    `cells of menu ${menu.number}`);
            }
            await tab.done();
        });
    }

    it('puts the box after its paragraph with the paragraph\'s alignment', async () => {
        // The component's own block: a paragraph that holds only the applet gives its place up.
        const tab = await open('three.htm');
        const found = await tab.evaluate(() => {
            const nav = document.querySelector('nav.zephra-box');
            return {
                applets: document.querySelectorAll('applet').length,
                inParagraph: !!nav.closest('p'),
                paragraphs: document.querySelectorAll('main p').length,
                parent: nav.parentElement.tagName,
                left: nav.getBoundingClientRect().left - nav.parentElement.getBoundingClientRect().left,
                background: getComputedStyle(nav).backgroundColor,
            };
        });
        assert.deepEqual(found, { applets: 0, inParagraph: false, paragraphs: 0, parent: 'MAIN', left: 0,
                                  background: 'rgb(240, 244, 250)' });
        await tab.done();

        // A paragraph with text of its own keeps it; the box follows it, centred or on the right.
        for (const [align, where] of [['center', 'centre'], ['right', 'right']]) {
            const block = blocks.example.replace(/<p align="[^"]*">/, `<p align="${align}">Before `)
                .replace('</applet>', '</applet> after');
            ws.write(`para-${align}.htm`, page('Paragraph', block));
            const para = await open(`para-${align}.htm`);
            const seen = await para.evaluate(() => {
                const nav = document.querySelector('nav.zephra-box');
                const p = document.querySelector('main p');
                const r = nav.getBoundingClientRect(), m = nav.parentElement.getBoundingClientRect();
                return { text: p.textContent.replace(/\s+/g, ' ').trim(), next: p.nextElementSibling === nav,
                         inParagraph: !!nav.closest('p'), gapLeft: r.left - m.left, gapRight: m.right - r.right };
            });
            assert.equal(seen.text, 'Before after');
            assert.equal(seen.next, true);
            assert.equal(seen.inParagraph, false);
            if (where === 'centre') assert.ok(Math.abs(seen.gapLeft - seen.gapRight) <= 1, JSON.stringify(seen));
            else assert.ok(seen.gapRight <= 1 && seen.gapLeft > 100, JSON.stringify(seen));
            await para.done();
        }
    });
});

describe('content', () => {
    it('leaves hidden items and menus out and keeps escapes and line breaks in labels', async () => {
        const tab = await open('three.htm');
        const nav = await tab.evaluate(() => {
            const box = document.querySelector('nav.zephra-box');
            const cells = [...box.querySelectorAll('.zc')];
            return {
                text: box.textContent,
                labels: cells.map((c) => c.querySelector('.zt')?.textContent ?? null),
                comma: (() => {
                    const c = cells.find((e) => e.textContent === 'Label, with comma');
                    return { href: c.getAttribute('href'), title: c.title };
                })(),
                lines: (() => {
                    const span = cells.find((e) => e.textContent.startsWith('Two')).querySelector('.zt');
                    return span.getBoundingClientRect().height / parseFloat(getComputedStyle(span).fontSize);
                })(),
            };
        });
        for (const absent of ['Secret', 'Hidden below', 'Gone', 'Hidden menu']) {
            assert.ok(!nav.text.includes(absent), `${absent} is not shown`);
        }
        // Document order: a sub menu follows the item that opens it.
        assert.deepEqual(nav.labels, ['Home', 'Label, with comma', 'Products', 'Software', 'Deep one',
                                      'Deep two', 'Hardware', 'Two\nlines', null, 'Left', 'Right']);
        assert.ok(nav.comma.href.endsWith('a.html?x=1,2'), nav.comma.href);
        assert.equal(nav.comma.title, 'Has a comma, too');
        assert.ok(nav.lines > 2, `two lines of text (${nav.lines} font sizes high)`);
        await tab.done();
    });

    it('gives every item a role and a name, and sub menu openers their state', async () => {
        const tab = await open('three.htm');
        const snapshot = await tab.locator('nav.zephra-box').ariaSnapshot();
        const items = await tab.evaluate(() => [...document.querySelectorAll('nav.zephra-box :is(.zc,.zx)')]
            .map((c) => [c.tagName, c.getAttribute('aria-expanded'), c.getAttribute('aria-disabled'),
                         c.getAttribute('aria-controls') && !!document.getElementById(c.getAttribute('aria-controls'))]));
        // Software has a link and a sub menu: the link stays a link, a button beside it opens.
        assert.deepEqual(items, [
            ['A', null, null, null], ['A', null, null, null], ['BUTTON', 'false', null, true],
            ['A', null, null, null], ['BUTTON', 'false', null, true],
            ['A', null, null, null], ['A', null, null, null], ['BUTTON', null, 'true', null], ['A', null, null, null],
            ['A', null, null, null], ['A', null, null, null], ['A', null, null, null],
        ]);
        assert.match(snapshot, /navigation "Menu"/);
        assert.match(snapshot, /link "Search the site"/);
        assert.match(snapshot, /button "Products"/);
        await tab.done();
    });

    it('draws the looks of the states', async () => {
        const tab = await open('three.htm');
        const looks = await tab.evaluate(() => {
            const cell = (text) => [...document.querySelectorAll('.zc')].find((c) => c.textContent === text);
            const style = (e) => {
                const s = getComputedStyle(e);
                return { bg: s.backgroundImage, color: s.color, font: s.fontFamily, weight: s.fontWeight,
                         italic: s.fontStyle, size: s.fontSize, shadow: s.textShadow, box: s.boxShadow };
            };
            const menu = (n) => getComputedStyle(document.querySelector(`ul[data-menu="${n}"]`));
            return {
                home: style(cell('Home')),
                software: style(cell('Software')),
                deep: style(cell('Deep one')),
                menu0: [menu(0).backgroundColor, menu(0).outlineWidth, menu(0).outlineStyle],
                menu2: [menu(2).backgroundColor, menu(2).outlineWidth],
            };
        });
        assert.equal(looks.home.font, 'sans-serif');
        assert.equal(looks.home.weight, '700');
        assert.equal(looks.home.size, '13px');
        assert.match(looks.home.box, /inset/); // raised
        assert.equal(looks.software.font, 'monospace');
        assert.match(looks.software.bg, /linear-gradient\(to right, rgb\(0, 0, 0\), rgb\(0, 128, 64\)\)/);
        assert.notEqual(looks.software.shadow, 'none'); // outline effect
        assert.match(looks.deep.bg, /linear-gradient\(to right, rgb\(160, 32, 32\), rgb\(255, 255, 255\) 50%/);
        assert.equal(looks.deep.font, 'serif');
        assert.deepEqual(looks.menu0, ['rgb(0, 48, 96)', '2px', 'solid']);
        assert.deepEqual(looks.menu2, ['rgba(0, 0, 0, 0)', '1px']);

        await tab.hover('text=Home');
        const over = await tab.evaluate(() => {
            const c = [...document.querySelectorAll('.zc')].find((e) => e.textContent === 'Home');
            return [getComputedStyle(c).color, getComputedStyle(c).backgroundImage];
        });
        assert.deepEqual(over[0], 'rgb(255, 240, 160)');
        assert.match(over[1], /linear-gradient\(to right, rgb\(255, 255, 255\), rgb\(0, 112, 192\)/);
        await tab.done();
    });

    it('shows the state images of an item', async () => {
        const tab = await open('three.htm');
        const visible = () => tab.evaluate(() => {
            const c = [...document.querySelectorAll('.zc')].find((e) => e.textContent === 'Left');
            return [...c.querySelectorAll('img')].filter((i) => getComputedStyle(i).display !== 'none')
                .map((i) => i.getAttribute('src').split('/').pop());
        });
        assert.deepEqual(await visible(), ['bullet.gif']);
        await tab.hover('text=Left');
        assert.deepEqual(await visible(), ['bulletover.gif']);
        await tab.done();
    });
});

describe('behaviour', () => {
    const sub = (tab, n) => tab.evaluate((m) => {
        const ul = document.querySelector(`ul[data-menu="${m}"]`);
        return !ul.hidden && getComputedStyle(ul).display !== 'none';
    }, n);

    it('opens a sub menu on hover and closes it once the pointer has left', async () => {
        const tab = await open('example.htm');
        await tab.hover('text=Products');
        await tab.waitForFunction(() => !document.querySelector('ul[data-menu="1"]').hidden);
        assert.equal(await tab.getAttribute('button:has-text("Products")', 'aria-expanded'), 'true');
        await tab.hover('text=Widgets'); // over the gap and into the sub menu: stays open
        await tab.waitForTimeout(600);
        assert.equal(await sub(tab, 1), true);
        await tab.keyboard.press('Escape'); // dismissed without moving the pointer
        assert.equal(await sub(tab, 1), false);
        await tab.mouse.move(100, 600);
        await cell(tab, 'Products').hover();
        await tab.waitForFunction(() => !document.querySelector('ul[data-menu="1"]').hidden);
        await tab.mouse.move(800, 600);
        await tab.waitForFunction(() => document.querySelector('ul[data-menu="1"]').hidden);
        assert.equal(await tab.getAttribute('button:has-text("Products")', 'aria-expanded'), 'false');
        await tab.done();
    });

    it('opens on focus, reaches every item with Tab in reading order, closes with Escape', async () => {
        const tab = await open('three.htm');
        const order = [];
        for (let i = 0; i < 12; i++) {
            await tab.keyboard.press('Tab');
            order.push(await tab.evaluate(() => document.activeElement.textContent ||
                                               document.activeElement.getAttribute('aria-label')));
        }
        assert.deepEqual(order, ['Home', 'Label, with comma', 'Products', 'Software', 'Software sub menu',
                                 'Deep one', 'Deep two', 'Hardware', 'Two\nlines', 'Search the site', 'Left', 'Right']);
        // Back into the deepest menu, then out with Escape, one level at a time.
        await cell(tab, 'Products').focus();
        await cell(tab, 'Software').focus();
        await cell(tab, 'Deep two').focus();
        assert.equal(await sub(tab, 2), true);
        await tab.keyboard.press('Escape');
        assert.equal(await sub(tab, 2), false);
        assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Software');
        await tab.keyboard.press('Escape');
        assert.equal(await sub(tab, 1), false);
        assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Products');
        assert.equal(await tab.getAttribute('button:has-text("Products")', 'aria-expanded'), 'false');
        // Enter on the button opens it again.
        await tab.keyboard.press('Enter');
        assert.equal(await sub(tab, 1), true);
        await tab.done();
    });

    it('moves within a menu with the arrow keys, Home and End', async () => {
        const tab = await open('three.htm');
        await cell(tab, 'Home').focus();
        const focused = () => tab.evaluate(() => document.activeElement.textContent ||
                                                 document.activeElement.getAttribute('aria-label'));
        await tab.keyboard.press('ArrowDown');
        assert.equal(await focused(), 'Label, with comma');
        await tab.keyboard.press('ArrowUp');
        await tab.keyboard.press('ArrowUp');
        assert.equal(await focused(), 'Search the site');
        await tab.keyboard.press('Home');
        assert.equal(await focused(), 'Home');
        await tab.keyboard.press('End');
        assert.equal(await focused(), 'Search the site');
        await tab.done();
    });

    it('follows links in their target frames', async () => {
        const tab = await open('example.htm');
        await tab.click('text=Products');
        const [popup] = await Promise.all([tab.context().waitForEvent('page'), tab.click('text=Widgets')]);
        await popup.waitForLoadState();
        assert.ok(popup.url().endsWith('/w.html'), popup.url());
        await Promise.all([tab.waitForURL(/index\.html$/), tab.click('text=Home')]);
        await tab.done();

        ws.write('frames.htm', page('Frames', `${blocks.three}<iframe name="content" title="Content"></iframe>`));
        const framed = await open('frames.htm');
        await cell(framed, 'Products').focus();
        await cell(framed, 'Software').focus();
        await cell(framed, 'Deep one').click();
        await framed.frame({ name: 'content' }).waitForURL(/deep1\.html$/);
        assert.ok(framed.url().endsWith('frames.htm'));
        await framed.done();
    });

    it('on touch, a link follows its address and the button beside it opens its sub menu', async () => {
        const tab = await open('three.htm', { hasTouch: true, isMobile: true });
        await tab.tap('text=Products');
        assert.equal(await sub(tab, 1), true);
        const expand = tab.getByRole('button', { name: 'Software sub menu' });
        await expand.tap();
        assert.equal(await sub(tab, 2), true);
        assert.equal(await expand.getAttribute('aria-expanded'), 'true');
        await expand.tap();
        assert.equal(await sub(tab, 2), false);
        assert.ok(tab.url().endsWith('three.htm'));
        await Promise.all([tab.waitForURL(/software\.html$/), tab.tap('text=Software')]);
        await tab.done();
    });

    it('plays the over and click sounds, quietly when the browser refuses', async () => {
        const context = await browser.newContext();
        // Every sound is refused, as a browser does before the visitor has interacted.
        await context.addInitScript(() => {
            window.played = [];
            window.Audio = class {
                constructor(url) { this.url = url; }
                play() {
                    window.played.push(this.url.split('/').pop());
                    return Promise.reject(new DOMException('not allowed', 'NotAllowedError'));
                }
            };
        });
        const tab = await context.newPage();
        const errors = [];
        tab.on('pageerror', (e) => errors.push(String(e)));
        await tab.goto(ws.url('three.htm'));
        await cell(tab, 'Products').hover();
        await cell(tab, 'Products').click();
        await tab.waitForTimeout(100);
        assert.deepEqual(await tab.evaluate(() => window.played), ['tick.wav', 'click.wav']);
        assert.deepEqual(errors, []);
        await context.close();
    });

    it('shows the clicked look while an item is pressed', async () => {
        const tab = await open('three.htm');
        const box = await tab.locator('text=Home').boundingBox();
        await tab.mouse.move(box.x + 5, box.y + 5);
        await tab.mouse.down();
        const pressed = await tab.evaluate(() => getComputedStyle(
            [...document.querySelectorAll('.zc')].find((e) => e.textContent === 'Home')).backgroundColor);
        assert.equal(pressed, 'rgb(0, 32, 64)');
        await tab.done();
    });
});

describe('damaged blocks', () => {
    it('renders what can be rendered, treats texts as text and never throws', async () => {
        const good = blocks.example;
        const param = (name, value) => `\t<param name="${name}" value="${value}">\n`;
        const applet = (params) =>
            `<p><applet code="zephracore.class" width="300" height="120">\n${params}</applet></p>\n`;
        const damaged = [
            // Missing fields and bad numbers.
            applet(param('ApStyle', 'zzz') + param('MStyle-0', 'xx,9,a,b') + param('IStyle-0', '1,2') +
                   param('I0-0', 'Short') + param('I0-1', '') + param('Misc', '1,2,-0,')),
            // Misc naming menus and items that are not there.
            applet(param('MStyle-0', '000000,01,0,0,0,0,80,20,5,0') + param('I0-0', 'Only') +
                   param('Misc', '3,1,5,0,-0,-7,12-3,0-1,abc,-,')),
            // Counts far beyond the lines present.
            applet(param('I0-0', 'Huge') + param('Misc', '99999999,99999999,-0,')),
            // A cycle: menu 1 under an item of menu 1, menu 0 under an item of menu 1.
            applet(param('MStyle-0', '') + param('MStyle-1', '') + param('I0-0', 'Top') + param('I1-0', 'Loop') +
                   param('Misc', '2,1,1,1-0,1-1,0-1,-0,')),
            // Markup in every text.
            applet(param('I0-0', '&lt;img src=x onerror=window.hacked=1&gt;,&lt;b&gt;d&lt;/b&gt;,,,,,,' +
                   '&quot;&gt;&lt;script&gt;window.hacked=2&lt;/script&gt;,javascript:window.hacked=3') +
                   param('Misc', '1,1,-0,')),
            // No Misc at all.
            applet(param('I0-0', 'Guessed') + param('I0-1', 'Second')),
            good,
        ].join('\n');
        ws.write('damaged.htm', page('Damaged', damaged));
        const tab = await open('damaged.htm');
        await tab.waitForFunction(() => document.querySelectorAll('nav.zephra-box').length === 7);
        const found = await tab.evaluate(() => ({
            hacked: window.hacked ?? null,
            images: document.querySelectorAll('nav img').length,
            scripts: document.querySelectorAll('nav script').length,
            labels: [...document.querySelectorAll('nav.zephra-box')].map((nav) =>
                [...nav.querySelectorAll('.zc')].map((c) => c.textContent || c.getAttribute('aria-label'))),
            firstLink: document.querySelectorAll('nav.zephra-box')[4].querySelector('.zc').tagName,
        }));
        assert.equal(found.hacked, null);
        assert.equal(found.images, 0);
        assert.equal(found.scripts, 0);
        assert.deepEqual(found.labels, [
            ['Short'],
            ['Only'],
            [],
            ['Top', 'Loop'],
            ['<img src=x onerror=window.hacked=1>'],
            ['Guessed', 'Second'],
            ['Home', 'Products', 'Widgets'],
        ]);
        assert.equal(found.firstLink, 'BUTTON'); // the javascript: link is not followed
        await cell(tab, 'Top').hover();
        await tab.waitForFunction(() => [...document.querySelectorAll('.zc')].some((c) =>
            c.textContent === 'Loop' && c.offsetParent));
        await tab.done();
    });

    it('runs once on a page that loads the script twice', async () => {
        ws.write('twice.htm', page('Twice', `${blocks.example}\n${blocks.three}`)
            .replace('</body>', '<script src="zephracore.js" defer></script>\n</body>'));
        const tab = await open('twice.htm');
        const found = await tab.evaluate(() => [...document.querySelectorAll('nav.zephra-box')]
            .map((nav) => [nav.id, nav.getAttribute('aria-label'), nav.querySelectorAll('.zc').length]));
        assert.deepEqual(found, [['zephra-box-1', 'Menu', 3], ['zephra-box-2', 'Menu 2', 11]]);
        await tab.done();
    });

    it('turns blocks added later into menus on request', async () => {
        const tab = await open('example.htm');
        const made = await tab.evaluate((block) => {
            const div = document.createElement('div');
            div.innerHTML = block;
            document.body.appendChild(div);
            return [window.zephraInit(div).length, window.zephraInit(div).length,
                    document.querySelectorAll('nav.zephra-box').length];
        }, blocks.three);
        assert.deepEqual(made, [1, 0, 2]);
        const names = await tab.evaluate(() => [...document.querySelectorAll('nav')].map((n) => n.getAttribute('aria-label')));
        assert.equal(new Set(names).size, 2);
        await tab.done();
    });
});

describe('loading', () => {
    it('shows the loading message and progress until the images have loaded', async () => {
        // Served over HTTP so that one image can be held back.
        let release;
        const held = new Promise((resolve) => { release = resolve; });
        const server = http.createServer(async (request, response) => {
            const name = path.basename(new URL(request.url, 'http://x').pathname);
            if (name === 'slow.gif') await held;
            const file = ws.file(name === 'slow.gif' ? 'bullet.gif' : name);
            if (!fs.existsSync(file)) {
                response.writeHead(404).end();
                return;
            }
            response.writeHead(200).end(fs.readFileSync(file));
        });
        await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
        const block = blocks.three.replace('bulletover.gif,,,,_self,right.html', 'slow.gif,,,,_self,right.html');
        ws.write('loading.htm', page('Loading', block));
        const context = await browser.newContext();
        const tab = await context.newPage();
        try {
            await tab.goto(`http://127.0.0.1:${server.address().port}/loading.htm`,
                           { waitUntil: 'domcontentloaded' });
            const status = tab.locator('nav.zephra-box [role=status]');
            await status.waitFor();
            assert.equal(await status.locator('span').textContent(), 'Loading, please wait...');
            const bar = status.locator('[role=progressbar]');
            assert.equal(await bar.getAttribute('aria-valuemax'), '3');
            await tab.waitForFunction(() => document.querySelector('[role=progressbar]')
                .getAttribute('aria-valuenow') === '2'); // all but the held one
            assert.equal(await tab.evaluate(() => getComputedStyle(document.querySelector('ul[data-menu]')).visibility),
                         'hidden');
            release();
            await status.waitFor({ state: 'detached' });
            assert.equal(await tab.evaluate(() => getComputedStyle(document.querySelector('ul[data-menu]')).visibility),
                         'visible');
        } finally {
            release();
            await context.close();
            server.close();
        }
    });
});

// axe-core's WCAG 2.0 and 2.1 A and AA rules; colour contrast is the author's choice.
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

describe('accessibility', () => {

    for (const name of ['example', 'three']) {
        it(`axe-core finds no violation in ${name}, closed and open`, async () => {
            const tab = await open(`${name}.htm`);
            assert.deepEqual(await violations(tab), []);
            await cell(tab, 'Products').focus();
            if (name === 'three') await cell(tab, 'Software').focus();
            assert.deepEqual(await violations(tab), []);
            await tab.done();
        });
    }
});

describe('sample page and screenshots', () => {
    it('the component\'s sample page runs its menu', async () => {
        const sample = path.join(binDir, 'Sample', 'sample.htm');
        const context = await browser.newContext({ viewport: { width: 900, height: 600 } });
        const tab = await context.newPage();
        const errors = [];
        tab.on('pageerror', (e) => errors.push(String(e)));
        await tab.goto(pathToFileURL(sample).href);
        await tab.waitForSelector('nav.zephra-box:not(.zephra-loading)');
        const shot = saveScreenshot('runtime_sample_closed.png');
        if (shot) await tab.screenshot({ path: shot });
        await tab.hover('text=Products');
        await tab.waitForFunction(() => document.querySelector('ul[data-menu="1"]') &&
                                        !document.querySelector('ul[data-menu="1"]').hidden);
        await tab.hover('text=Buttons');
        const open = saveScreenshot('runtime_sample_open.png');
        if (open) await tab.screenshot({ path: open });
        assert.deepEqual(errors, []);
        const images = await tab.evaluate(() => [...document.querySelectorAll('nav img')]
            .filter((i) => i.complete && i.naturalWidth > 0).length);
        assert.ok(images > 0, 'the bullet images load');
        assert.deepEqual(await violations(tab), []);
        await context.close();
    });

    it('worked example and three-level widget in the browser', async () => {
        for (const [name, opener, inner] of [['example', 'Products', 'Widgets'], ['three', 'Products', 'Deep one']]) {
            const tab = await open(`${name}.htm`);
            const closed = saveScreenshot(`runtime_${name}_closed.png`);
            if (closed) await tab.screenshot({ path: closed });
            await cell(tab, opener).focus();
            if (inner !== 'Widgets') await cell(tab, 'Software').focus();
            await cell(tab, inner).hover();
            const opened = saveScreenshot(`runtime_${name}_open.png`);
            if (opened) await tab.screenshot({ path: opened });
            await tab.done();
        }
        assert.ok(true);
    });
});
