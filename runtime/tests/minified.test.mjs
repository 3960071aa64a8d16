// zephracore.min.js, as the build makes it beside zephracore.js: a page that loads it gets the
// same menus, and they work.

import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Workspace, binDir, launchBrowser, openReady, page } from './support.mjs';

let ws;
let browser;

const minified = (html) => html.replace('<script src="zephracore.js" defer>', '<script src="zephracore.min.js" defer>');

before(async () => {
    ws = new Workspace('zephra-minified-');
    for (const name of ['zephracore.min.js', 'zephracore.min.js.map']) {
        fs.copyFileSync(path.join(binDir, name), ws.file(name));
    }
    ws.run('zephra_runtime_fixture', ['widgets', ws.dir]);
    for (const name of ['example', 'three']) {
        const html = page(`Widget ${name}`, ws.html(`${name}.wgt`));
        ws.write(`${name}.htm`, html);
        ws.write(`${name}-min.htm`, minified(html));
    }
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    ws?.remove();
});

// Failed requests count too: the minified script must be found beside the page.
function open(name, options = {}) {
    return openReady(browser, ws.url(name), options, { requests: true });
}

function cell(tab, text) {
    return tab.locator('nav.zephra-box .zc', { hasText: new RegExp(`^${text}$`) });
}

describe('zephracore.min.js', () => {
    it('builds the same boxes, menus and rules as zephracore.js', async () => {
        for (const name of ['example', 'three']) {
            const built = [];
            for (const file of [`${name}.htm`, `${name}-min.htm`]) {
                const tab = await open(file);
                built.push(await tab.evaluate(() => {
                    const nav = document.querySelector('nav.zephra-box');
                    for (const ul of nav.querySelectorAll('ul[hidden]')) ul.hidden = false;
                    return {
                        html: nav.outerHTML,
                        rules: [...document.getElementById('zephracore-style').sheet.cssRules].map((r) => r.cssText),
                        size: [nav.offsetWidth, nav.offsetHeight],
                    };
                }));
                await tab.done();
            }
            assert.ok(built[0].html.includes('data-zephra-item'), name);
            assert.deepEqual(built[1], built[0], name);
        }
    });

    it('opens sub menus on hover, moves with the keys and collapses on a phone', async () => {
        const tab = await open('three-min.htm');
        await cell(tab, 'Products').hover();
        await tab.waitForFunction(() => !document.querySelector('ul[data-menu="1"]').hidden);
        await cell(tab, 'Home').focus();
        await tab.keyboard.press('ArrowDown');
        assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Label, with comma');
        await cell(tab, 'Products').focus();
        await tab.keyboard.press('ArrowRight');
        assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Software');
        // Software opened its own sub menu with the focus: Escape closes one level at a time.
        const hidden = () => tab.evaluate(() => [1, 2].map((n) => document.querySelector(`ul[data-menu="${n}"]`).hidden));
        assert.deepEqual(await hidden(), [false, false]);
        await tab.keyboard.press('Escape');
        assert.deepEqual(await hidden(), [false, true]);
        await tab.keyboard.press('Escape');
        assert.deepEqual(await hidden(), [true, true]);
        assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Products');
        await tab.done();

        const phone = await open('three-min.htm', { viewport: { width: 390, height: 700 }, hasTouch: true });
        const toggle = phone.getByRole('button', { name: 'Menu', exact: true });
        await toggle.tap();
        assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
        await cell(phone, 'Products').tap();
        assert.equal(await phone.evaluate(() => !document.querySelector('ul[data-menu="1"]').hidden), true);
        await phone.done();
    });

    it('points at its map, which leads back to zephracore.js beside it', () => {
        const script = fs.readFileSync(ws.file('zephracore.min.js'), 'utf8');
        assert.match(script, /\n\/\/# sourceMappingURL=zephracore\.min\.js\.map\s*$/);
        const map = JSON.parse(fs.readFileSync(ws.file('zephracore.min.js.map'), 'utf8'));
        assert.deepEqual(map.sources, ['zephracore.js']);
        assert.ok(map.names.includes('MenuBox') && map.mappings.length > 1000);
        assert.ok(script.length < fs.readFileSync(ws.file('zephracore.js'), 'utf8').length / 2);
    });
});
