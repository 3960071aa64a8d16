// Published folders and the HTML5 form of the block in Chromium: opened from the disk, with and
// without scripts, and the menu built from the HTML5 form against the one built from the applet.

import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Workspace, binDir, launchBrowser, page, sourceDir } from './support.mjs';

let ws;
let browser;
let site;

// Every link of the sample widget, in the order of its tree.
const sampleLinks = ['index.html', 'products.html', 'menus.html', 'buttons.html', 'support.html',
                     'faq.html', 'contact.html', 'about.html'];

before(async () => {
    ws = new Workspace('zephra-publish-');
    const widget = path.join(ws.dir, 'widget');
    fs.mkdirSync(widget);
    for (const name of fs.readdirSync(path.join(sourceDir, 'data', 'sample'))) {
        fs.copyFileSync(path.join(sourceDir, 'data', 'sample', name), path.join(widget, name));
    }
    site = path.join(ws.dir, 'site');
    ws.run('zephra', ['publish', path.join(widget, 'Sample.wgt'), site]);

    ws.run('zephra_runtime_fixture', ['widgets', ws.dir]);
    for (const name of ['example', 'three']) {
        ws.write(`${name}-applet.htm`, page(name, ws.html(`${name}.wgt`)));
        const html5 = ws.run('zephra', ['html', ws.file(`${name}.wgt`), '--html5', '--web']);
        ws.write(`${name}-html5.htm`, page(name, html5));
    }
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    ws?.remove();
});

// A page opened in a fresh context; failed requests and script errors are collected.
async function open(url, options = {}) {
    const context = await browser.newContext({ viewport: { width: 900, height: 700 }, ...options });
    const tab = await context.newPage();
    const failures = [];
    tab.on('pageerror', (e) => failures.push(String(e)));
    tab.on('requestfailed', (r) => failures.push(`${r.url()}: ${r.failure()?.errorText}`));
    tab.on('response', (r) => { if (r.status() >= 400) failures.push(`${r.url()}: ${r.status()}`); });
    await tab.goto(url);
    tab.failures = failures;
    tab.close = () => context.close();
    return tab;
}

async function ready(tab) {
    await tab.waitForSelector('nav.zephra-box[data-zephra-ready]');
    await tab.waitForFunction(() => [...document.images].every((i) => i.complete));
}

// A URL of the published folder as a path inside it ("images/bullet.gif").
function inSite(url) {
    const base = pathToFileURL(site).href + '/';
    const full = new URL(url, base).href;
    return full.startsWith(base) ? full.slice(base.length) : full;
}

// The links of the page, as paths inside the published folder.
async function hrefs(tab) {
    return (await tab.evaluate(() => [...document.querySelectorAll('a[href]')].map((a) => a.href)))
        .map(inSite);
}

describe('a published folder', () => {
    it('opens from the disk with every request answered and every image loaded', async () => {
        const tab = await open(pathToFileURL(path.join(site, 'Sample.html')).href);
        await ready(tab);
        const images = await tab.evaluate(() => [...document.images]
            .map((i) => [i.src, i.naturalWidth > 0]));
        assert.ok(images.length > 0, 'the sample shows images');
        for (const [src, loaded] of images) {
            assert.ok(loaded, `${src} loaded`);
            assert.match(inSite(src), /^images\/bullet(over)?\.gif$/);
        }
        assert.deepEqual(tab.failures, []);
        await tab.close();
    });

    it('gives visitors without scripts every link, once', async () => {
        const tab = await open(pathToFileURL(path.join(site, 'Sample.html')).href,
                               { javaScriptEnabled: false });
        assert.deepEqual(await hrefs(tab), sampleLinks);
        const named = await tab.evaluate(() => {
            const nav = document.querySelector('nav[data-zephra]');
            return [nav.getAttribute('aria-label'), nav.querySelector('a').title];
        });
        assert.deepEqual(named, ['Sample', 'Back to the start page']);
        await tab.close();
    });

    it('shows the menu in place of the list, so no link shows twice', async () => {
        const tab = await open(pathToFileURL(path.join(site, 'Sample.html')).href);
        await ready(tab);
        const found = await tab.evaluate(() => ({
            lists: document.querySelectorAll('nav[data-zephra]').length,
            boxes: document.querySelectorAll('nav.zephra-box').length,
            label: document.querySelector('nav.zephra-box').getAttribute('aria-label'),
        }));
        assert.deepEqual(found, { lists: 0, boxes: 1, label: 'Sample' });
        const links = await hrefs(tab);
        assert.deepEqual([...links].sort(), [...sampleLinks].sort());
        await tab.close();
    });
});

describe('the HTML5 form', () => {
    for (const name of ['example', 'three']) {
        it(`builds the same menu as the applet form for ${name}`, async () => {
            const built = {};
            for (const form of ['applet', 'html5']) {
                const tab = await open(ws.url(`${name}-${form}.htm`));
                await ready(tab);
                built[form] = await tab.evaluate(() => {
                    const nav = document.querySelector('nav.zephra-box');
                    return { html: nav.innerHTML, css: nav.style.cssText,
                             width: nav.offsetWidth, height: nav.offsetHeight,
                             style: document.getElementById('zephracore-style')?.textContent };
                });
                assert.deepEqual(tab.failures, []);
                await tab.close();
            }
            // The HTML5 block names its nav after the widget, the applet block here has no name
            // ("Menu"): the menu button carries that name; everything else is the same.
            const unnamed = (html) => html.replace(/(class="ztog" aria-label=")[^"]*"/, '$1"');
            assert.equal(unnamed(built.html5.html), unnamed(built.applet.html));
            // An applet block stands in a paragraph, so its box goes after it as a block with the
            // paragraph's alignment; the HTML5 block's division aligns it instead.
            const unplaced = (css) => css.replace(/ display: block; margin: [^;]*;/, '');
            assert.equal(unplaced(built.html5.css), unplaced(built.applet.css));
            assert.equal(built.html5.style, built.applet.style);
            assert.deepEqual([built.html5.width, built.html5.height],
                             [built.applet.width, built.applet.height]);
        });
    }

    it('opens sub menus on hover and moves with the keyboard', async () => {
        const tab = await open(ws.url('example-html5.htm'));
        await ready(tab);
        const sub = () => tab.evaluate(() => !document.querySelector('ul[data-menu="1"]').hidden);
        await tab.locator('nav.zephra-box .zc', { hasText: /^Products$/ }).hover();
        await tab.waitForFunction(() => !document.querySelector('ul[data-menu="1"]').hidden);
        await tab.keyboard.press('Escape');
        assert.equal(await sub(), false);
        await tab.locator('nav.zephra-box .zc').first().focus();
        const first = await tab.evaluate(() => document.activeElement.textContent);
        await tab.keyboard.press('ArrowDown');
        const second = await tab.evaluate(() => document.activeElement.textContent);
        assert.notEqual(second, first);
        await tab.keyboard.press('ArrowUp');
        assert.equal(await tab.evaluate(() => document.activeElement.textContent), first);
        assert.deepEqual(tab.failures, []);
        await tab.close();
    });

    it('leaves a block whose data cannot be read as it is', async () => {
        const html5 = ws.run('zephra', ['html', ws.file('example.wgt'), '--html5', '--web']);
        ws.write('broken.htm', page('broken', html5.replace('{"Notice"', '{Notice')));
        const tab = await open(ws.url('broken.htm'));
        await tab.waitForLoadState('load');
        const found = await tab.evaluate(() => ({
            boxes: document.querySelectorAll('nav.zephra-box').length,
            lists: document.querySelectorAll('nav[data-zephra] a[href]').length,
        }));
        assert.equal(found.boxes, 0);
        assert.ok(found.lists > 0);
        assert.deepEqual(tab.failures, []);
        await tab.close();
    });
});

describe('the Nu HTML Checker', () => {
    // vnu.jar from the vnu-jar package, run once with the system's Java over every file: the
    // messages of each file by its name.
    function check(files) {
        const jar = path.join(path.dirname(createRequire(import.meta.url).resolve('vnu-jar')),
                              'build', 'dist', 'vnu.jar');
        // The report goes to stderr; the status is 1 whenever a file has an error.
        const run = spawnSync('java', ['-jar', jar, '--errors-only', '--format', 'json', ...files],
                              { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
        if (run.error) throw run.error;
        const out = `${run.stdout}${run.stderr}`;
        const report = JSON.parse(out.slice(out.indexOf('{')));
        const byFile = new Map(files.map((f) => [path.basename(f), []]));
        for (const m of report.messages) {
            const name = m.url ? path.basename(decodeURIComponent(new URL(m.url).pathname)) : '';
            if (!byFile.has(name)) byFile.set(name, []);
            byFile.get(name).push(`${m.type}: ${m.message} (line ${m.lastLine})`);
        }
        return byFile;
    }

    it('finds no error in the published page nor in the blocks on their own', () => {
        const files = [path.join(site, 'Sample.html')];
        for (const name of ['example', 'three']) {
            const html5 = ws.run('zephra', ['html', ws.file(`${name}.wgt`), '--html5', '--web']);
            files.push(ws.file(`${name}-block.html`));
            fs.writeFileSync(files.at(-1), '<!DOCTYPE html>\n<html lang="en">\n<head>\n' +
                '<meta charset="utf-8">\n<title>block</title>\n</head>\n<body>\n' + html5 +
                '</body>\n</html>\n');
        }
        // The checker does find errors: the design's applet block is one.
        files.push(ws.file('applet-block.html'));
        fs.writeFileSync(files.at(-1), fs.readFileSync(files[1], 'utf8').replace(/<div[^]*<\/div>/,
            ws.html('example.wgt')));
        const found = check(files);
        assert.deepEqual([...found.keys()], files.map((f) => path.basename(f)), 'messages name the files');
        for (const file of files.slice(0, -1)) {
            assert.deepEqual(found.get(path.basename(file)), [], file);
        }
        assert.ok(found.get('applet-block.html').some((m) => /applet/.test(m)),
                  found.get('applet-block.html').join('\n'));
    });
});

describe('the help search', () => {
    it('follows the address and finds words written apart or together', async () => {
        const searchPage = pathToFileURL(path.join(binDir, 'help', 'search.html')).href;
        const tab = await open(`${searchPage}#submenu`);
        const results = () => tab.evaluate(() => [...document.querySelectorAll('#results a')]
            .map((a) => a.getAttribute('href')));
        await tab.waitForFunction(() => document.querySelectorAll('#results a').length > 0);
        const together = await results();
        // "sub menu" is how the pages write it.
        assert.ok(together.includes('designer.html'), together.join());
        assert.equal(await tab.inputValue('#words'), 'submenu');

        // A second search link changes only the hash: the results follow it.
        await tab.evaluate(() => { location.hash = '#publish%20folder'; });
        await tab.waitForFunction(() => document.getElementById('words').value === 'publish folder');
        const publish = await results();
        assert.equal(publish[0], 'publishing.html');
        // And Back brings the first search back.
        await tab.goBack();
        await tab.waitForFunction(() => document.getElementById('words').value === 'submenu');
        assert.deepEqual(await results(), together);
        for (const query of ['sub-menu', 'sub menu', 'mouseover']) {
            await tab.evaluate((q) => { location.hash = '#' + encodeURIComponent(q); }, query);
            await tab.waitForFunction((q) => document.getElementById('words').value === q, query);
            assert.ok((await results()).length > 0, query);
        }
        assert.deepEqual(tab.failures, []);
        await tab.close();
    });
});
