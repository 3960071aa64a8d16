// One small interface over the three browser engines: Chromium and Firefox through
// puppeteer-core (Firefox over WebDriver BiDi), WebKitGTK through WebKitWebDriver and
// selenium-webdriver on an Xvfb display of its own. A tab offers what the engine tests use:
// evaluate, keys, pointer moves and clicks, and the viewport size.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

const programs = {
    chromium: process.env.ZEPHRA_CHROMIUM || '/usr/bin/chromium',
    firefox: process.env.ZEPHRA_FIREFOX || '/usr/bin/firefox-esr',
    webkit: process.env.ZEPHRA_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver',
};

// WebKitGTK's test browser, from the library package webkit2gtk-driver depends on.
function miniBrowser() {
    for (const lib of ['/usr/lib', '/usr/libexec']) {
        let entries = [];
        try {
            entries = fs.readdirSync(lib);
        } catch {
            continue;
        }
        for (const dir of ['', ...entries.map((e) => `${e}/`)]) {
            for (const api of ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']) {
                const file = `${lib}/${dir}${api}/MiniBrowser`;
                if (fs.existsSync(file)) return file;
            }
        }
    }
    return '';
}

// Why an engine cannot run here, or '' when it can.
export function missing(engine) {
    if (!fs.existsSync(programs[engine])) return `${programs[engine]} is not installed`;
    if (engine === 'webkit') {
        if (!miniBrowser()) return 'MiniBrowser of WebKitGTK is not installed';
        if (!fs.existsSync('/usr/bin/Xvfb')) return 'Xvfb is not installed';
    }
    return '';
}

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

async function until(test, what, ms = 20000) {
    const end = Date.now() + ms;
    for (;;) {
        if (await test()) return;
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

class PuppeteerTab {
    constructor(page) {
        this.page = page;
        this.errors = [];
        page.on('pageerror', (e) => this.errors.push(String(e && e.message ? e.message : e)));
    }

    async goto(url) { await this.page.goto(url); }
    evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
    press(key) { return this.page.keyboard.press(key === ' ' ? 'Space' : key); }
    move(x, y) { return this.page.mouse.move(x, y); }
    click(x, y) { return this.page.mouse.click(x, y); }
    async resize(width, height) { await this.page.setViewport({ width, height }); }
    close() { return this.page.close(); }
}

class PuppeteerSession {
    static async start(engine) {
        const puppeteer = require('puppeteer-core');
        const options = { executablePath: programs[engine], headless: true, protocolTimeout: 120000 };
        if (engine === 'firefox') options.browser = 'firefox';
        else options.args = [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu'];
        const session = new PuppeteerSession();
        session.browser = await puppeteer.launch(options);
        return session;
    }

    async open(url, { width = 900, height = 700 } = {}) {
        const tab = new PuppeteerTab(await this.browser.newPage());
        await tab.resize(width, height);
        await tab.goto(url);
        return tab;
    }

    close() { return this.browser.close(); }
}

const SELENIUM_KEYS = {
    ArrowDown: 'ARROW_DOWN', ArrowUp: 'ARROW_UP', ArrowLeft: 'ARROW_LEFT', ArrowRight: 'ARROW_RIGHT',
    Escape: 'ESCAPE', Enter: 'ENTER', Tab: 'TAB', Home: 'HOME', End: 'END', ' ': 'SPACE',
};

class SeleniumTab {
    constructor(session) {
        this.session = session;
        this.driver = session.driver;
        this.errors = [];
    }

    async goto(url) {
        await this.driver.get(url);
    }

    evaluate(fn, arg) {
        return this.driver.executeScript(`return (${fn.toString()})(arguments[0]);`, arg);
    }

    press(key) {
        const { Key } = require('selenium-webdriver');
        const k = SELENIUM_KEYS[key] ? Key[SELENIUM_KEYS[key]] : key;
        return this.driver.actions({ async: true }).keyDown(k).keyUp(k).perform();
    }

    move(x, y) {
        const { Origin } = require('selenium-webdriver/lib/input');
        return this.driver.actions({ async: true })
            .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).perform();
    }

    async click(x, y) {
        const { Origin } = require('selenium-webdriver/lib/input');
        await this.driver.actions({ async: true })
            .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).click().perform();
    }

    // The window is sized from outside; its inner size follows as near as the window manager
    // lets it (WebKitGTK keeps a minimum width of its own).
    async resize(width, height) {
        const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
        const outer = await this.driver.manage().window().getRect();
        await this.driver.manage().window().setRect({
            width: Math.max(200, width + outer.width - inner[0]),
            height: Math.max(200, height + outer.height - inner[1]),
        });
    }

    close() {
        return this.driver.get('about:blank');
    }
}

class SeleniumSession {
    static async start() {
        const session = new SeleniumSession();
        session.children = [];
        try {
            // Xvfb picks a free display and writes its number on the descriptor it is given.
            const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                               { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
            session.children.push(xvfb);
            const display = await new Promise((resolve, reject) => {
                let text = '';
                xvfb.stdio[3].on('data', (chunk) => {
                    text += chunk;
                    if (text.includes('\n')) resolve(`:${text.trim()}`);
                });
                xvfb.once('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
                setTimeout(() => reject(new Error('Xvfb did not start')), 20000);
            });
            const port = await freePort();
            const env = { ...process.env, DISPLAY: display };
            delete env.WAYLAND_DISPLAY;
            const driver = spawn(programs.webkit, [`--port=${port}`, '--host=127.0.0.1'],
                                 { stdio: 'ignore', env });
            session.children.push(driver);
            const server = `http://127.0.0.1:${port}`;
            await until(async () => {
                try {
                    return (await fetch(`${server}/status`)).ok;
                } catch {
                    return false;
                }
            }, 'WebKitWebDriver');
            const { Builder } = require('selenium-webdriver');
            session.driver = await new Builder().withCapabilities({
                browserName: 'MiniBrowser',
                'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] },
            }).usingServer(server).build();
            return session;
        } catch (e) {
            await session.close();
            throw e;
        }
    }

    async open(url, { width = 900, height = 700 } = {}) {
        const tab = new SeleniumTab(this);
        await tab.goto('about:blank');
        await tab.resize(width, height);
        await tab.goto(url);
        return tab;
    }

    async close() {
        try {
            if (this.driver) await this.driver.quit();
        } finally {
            for (const child of this.children.reverse()) child.kill();
        }
    }
}

export function start(engine) {
    return engine === 'webkit' ? SeleniumSession.start() : PuppeteerSession.start(engine);
}

export { until };
