// Shared pieces of the browser tests and the benchmark: the built programs, a private registry
// with the component registered in it, widgets written by the fixture program and pages around
// the HTML the component writes for them, and Debian's chromium driven by playwright-core.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
export const runtimeDir = path.resolve(here, '..');
export const sourceDir = process.env.ZEPHRA_SOURCE_DIR || path.resolve(runtimeDir, '..');
export const binDir = process.env.ZEPHRA_BIN_DIR || path.join(sourceDir, 'build', 'bin');
export const screenshotDir = process.env.ZEPHRA_SCREENSHOT_DIR || '';

const require = createRequire(import.meta.url);

export function loadPlaywright() {
    try {
        return require('playwright-core');
    } catch {
        throw new Error('playwright-core is missing: run "npm ci" in runtime/ (make deps does)');
    }
}

export function axeSource() {
    return fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
}

export async function launchBrowser() {
    const { chromium } = loadPlaywright();
    const executablePath = process.env.ZEPHRA_CHROMIUM || '/usr/bin/chromium';
    const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
    args.push('--autoplay-policy=user-gesture-required', '--disable-gpu');
    return chromium.launch({ executablePath, headless: true, args });
}

// A scratch folder with a registry of its own, the component registered in it, and
// zephracore.js copied from beside the component, as a save would put it beside a page.
export class Workspace {
    constructor(prefix = 'zephra-runtime-') {
        this.dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
        this.env = { ...process.env, ZEPHRA_REGISTRY_DIR: path.join(this.dir, 'registry') };
        this.run('zephra', ['register', path.join(binDir, 'PlaquetZephra.so')]);
        fs.copyFileSync(path.join(binDir, 'zephracore.js'), path.join(this.dir, 'zephracore.js'));
        for (const image of ['bullet.gif', 'bulletover.gif']) {
            fs.copyFileSync(path.join(sourceDir, 'data', 'sample', image), path.join(this.dir, image));
        }
        for (const sound of ['tick.wav', 'click.wav']) fs.writeFileSync(this.file(sound), 'RIFF');
    }

    run(program, args) {
        return execFileSync(path.join(binDir, program), args, {
            env: this.env,
            encoding: 'utf8',
            maxBuffer: 512 * 1024 * 1024,
        });
    }

    file(name) {
        return path.join(this.dir, name);
    }

    url(name) {
        return pathToFileURL(this.file(name)).href;
    }

    write(name, text) {
        fs.writeFileSync(this.file(name), text);
        return this.url(name);
    }

    // The web form of a widget's block, as the component writes it.
    html(widget) {
        return this.run('zephra', ['html', this.file(widget), '--web']);
    }

    geometry(widget) {
        return JSON.parse(this.run('zephra_runtime_fixture', ['geometry', this.file(widget)]));
    }

    remove() {
        fs.rmSync(this.dir, { recursive: true, force: true });
    }
}

// A page around a block, loading the script the way authors are told to.
export function page(title, body, head = '') {
    return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>${title}</title>
${head}
</head>
<body>
<main>
<h1>${title}</h1>
${body}
</main>
<script src="zephracore.js" defer></script>
</body>
</html>
`;
}

export function saveScreenshot(name) {
    if (!screenshotDir) return null;
    fs.mkdirSync(screenshotDir, { recursive: true });
    return path.join(screenshotDir, name);
}

// A page opened in a fresh context of browser, once every box on it is ready. tab.done() fails
// the test on any script error (and, with requests, on any request that failed) and closes the
// context.
export async function openReady(browser, url, options = {}, { requests = false } = {}) {
    const context = await browser.newContext({ viewport: { width: 900, height: 700 }, ...options });
    const tab = await context.newPage();
    const errors = [];
    tab.on('pageerror', (e) => errors.push(String(e)));
    if (requests) tab.on('requestfailed', (r) => errors.push(`${r.url()}: ${r.failure()?.errorText}`));
    await tab.goto(url);
    await tab.waitForSelector('nav.zephra-box[data-zephra-ready]:not(.zephra-loading)');
    tab.done = async () => {
        assert.deepEqual(errors, []);
        await context.close();
    };
    return tab;
}
