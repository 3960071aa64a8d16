// Start-up cost of zephracore.js against SmartMenus + jQuery, in one browser session.
//
//     node bench/bench.mjs [--runs N]        (make bench-runtime)
//
// For trees of 10^2, 10^3 and 10^4 items (a bar of ten, menus of ten below, filled breadth
// first), the component writes the web block of the widget, and the same tree is written as
// nested lists for SmartMenus. Each page holds its menu markup first and its scripts after it,
// in the same order: a mark, the library (zephracore.js; jquery.min.js and
// jquery.smartmenus.min.js), then on DOMContentLoaded the menu is set up (zephracore.js does it
// itself, SmartMenus is called), layout is forced and a second mark taken. The figure is the
// time between the marks: loading and running the script up to the first full layout. Pages are
// loaded alternately; times are medians of N runs (default 15), the ratio is the median of the
// ratios of the runs taken side by side, and the ratio of the fastest loads of each is given too
// (on a busy machine the fastest load is the one least disturbed).
//
// A second table builds every sub menu: trees of about 400 and 1,000 sub menus whose items share
// one look, and the same trees where every sub menu has an item style of its own (each adds its
// rules to the page's style sheet). The figure is the time from the mark until every sub menu is
// built (data-zephra-ready) and laid out once shown; per item and against the shared tree of the
// same size, it shows whether the cost of a style of its own stays the same as the page grows.

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { Workspace, launchBrowser } from '../tests/support.mjs';

const require = createRequire(import.meta.url);
const runsArg = process.argv.indexOf('--runs');
const runs = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 15;
const sizes = [100, 1000, 10000];
// Items of the trees with about 400 and 1,000 sub menus (ten items each, below a bar of ten).
const styledSizes = [4010, 10010];
const styledRuns = Math.max(3, Math.min(runs, 5));

function escapeHtml(text) {
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

function decodeAttribute(text) {
    return text.replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

// The tree of a web block as nested lists: the same labels, descriptions and links.
function nestedLists(block) {
    const params = new Map();
    for (const m of block.matchAll(/<param name="([^"]*)" value="([^"]*)">/g)) {
        params.set(m[1], decodeAttribute(m[2]));
    }
    const misc = params.get('Misc').split(',');
    const count = Number(misc[0]);
    const menus = [];
    const items = [];
    for (let m = 0; m < count; m++) {
        const menu = { items: [] };
        for (let k = 0; k < Number(misc[1 + m]); k++) {
            const f = params.get(`I${m}-${k}`).split(',')
                .map((s) => s.split('~@^`').join(',').split('|_#`').join('\n'));
            const item = { label: f[0], description: f[1], link: f[8], sub: null };
            menu.items.push(item);
            items.push(item);
        }
        menus.push(menu);
    }
    const tops = [];
    for (const entry of misc.slice(1 + count)) {
        if (!entry) continue;
        const [j, n] = entry.split('-');
        if (j === '') tops.push(menus[Number(n)]);
        else items[Number(j)].sub = menus[Number(n)];
    }
    const out = [];
    const write = (menu) => {
        for (const item of menu.items) {
            out.push(`<li><a href="${escapeHtml(item.link)}" title="${escapeHtml(item.description)}">` +
                     `${escapeHtml(item.label)}</a>`);
            if (item.sub) {
                out.push('<ul>');
                write(item.sub);
                out.push('</ul>');
            }
            out.push('</li>\n');
        }
    };
    out.push('<ul id="menu" class="sm sm-simple">');
    for (const menu of tops) write(menu);
    out.push('</ul>');
    return { html: out.join(''), items: items.length };
}

const finish = `<script>
document.addEventListener('DOMContentLoaded', function () {
  SETUP
  document.body.offsetHeight;
  window.benchEnd = performance.now();
});
</script>`;

function zephraPage(block) {
    return `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>zephracore.js</title></head>
<body>${block}
<script>window.benchStart = performance.now();</script>
<script src="zephracore.js"></script>
${finish.replace('SETUP', 'document.querySelector("nav").getBoundingClientRect();')}
</body></html>`;
}

// Every sub menu built, then all of them shown and laid out.
function builtPage(block) {
    return `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>zephracore.js</title></head>
<body>${block}
<script>window.benchStart = performance.now();</script>
<script src="zephracore.js"></script>
<script>
// Told when the box is ready rather than asking: polling would cut the idle time the builder uses.
new MutationObserver(function (changes, observer) {
  var nav = document.querySelector('nav[data-zephra-ready]');
  if (!nav) return;
  observer.disconnect();
  nav.querySelectorAll('ul[hidden]').forEach(function (ul) { ul.hidden = false; });
  document.body.offsetHeight;
  window.benchEnd = performance.now();
}).observe(document.body, { attributes: true, subtree: true, attributeFilter: ['data-zephra-ready'] });
</script>
</body></html>`;
}

function smartMenusPage(lists) {
    return `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>SmartMenus</title>
<link rel="stylesheet" href="sm-core-css.css"><link rel="stylesheet" href="sm-simple.css"></head>
<body>${lists}
<script>window.benchStart = performance.now();</script>
<script src="jquery.min.js"></script>
<script src="jquery.smartmenus.min.js"></script>
${finish.replace('SETUP', '$("#menu").smartmenus(); document.getElementById("menu").getBoundingClientRect();')}
</body></html>`;
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

const ws = new Workspace('zephra-bench-');
const smDist = path.dirname(require.resolve('smartmenus/dist/jquery.smartmenus.min.js'));
fs.copyFileSync(require.resolve('jquery/dist/jquery.min.js'), ws.file('jquery.min.js'));
fs.copyFileSync(path.join(smDist, 'jquery.smartmenus.min.js'), ws.file('jquery.smartmenus.min.js'));
fs.copyFileSync(path.join(smDist, 'css', 'sm-core-css.css'), ws.file('sm-core-css.css'));
fs.copyFileSync(path.join(smDist, 'css', 'sm-simple', 'sm-simple.css'), ws.file('sm-simple.css'));

const browser = await launchBrowser();
const rows = [];
const styled = [];
const tab = await browser.newPage();
try {
    for (const size of sizes) {
        ws.run('zephra_runtime_fixture', ['tree', String(size), ws.file(`tree${size}.wgt`)]);
        const block = ws.html(`tree${size}.wgt`);
        const lists = nestedLists(block);
        const pages = {
            zephra: ws.write(`zephra${size}.htm`, zephraPage(block)),
            smart: ws.write(`smart${size}.htm`, smartMenusPage(lists.html)),
        };
        const times = { zephra: [], smart: [] };
        for (let run = 0; run <= runs; run++) {
            for (const which of ['zephra', 'smart']) {
                await tab.goto(pages[which]);
                await tab.waitForFunction(() => window.benchEnd !== undefined);
                const ms = await tab.evaluate(() => window.benchEnd - window.benchStart);
                if (run > 0) times[which].push(ms); // the first load of each warms the caches
            }
        }
        const check = await tab.evaluate(() => document.querySelectorAll('#menu a').length);
        const shown = await (async () => {
            await tab.goto(pages.zephra);
            await tab.waitForSelector('nav[data-zephra-ready]', { timeout: 60000 });
            return tab.evaluate(() => document.querySelectorAll('nav .zc').length);
        })();
        if (check !== lists.items || shown !== lists.items) {
            throw new Error(`tree of ${size}: SmartMenus has ${check} links, zephracore.js ${shown}, ` +
                            `the block ${lists.items} items`);
        }
        // Loads taken side by side share the machine's load of the moment: the ratio is the
        // median of the ratios of each pair.
        const ratios = times.zephra.map((t, i) => t / times.smart[i]);
        rows.push({ size: lists.items, zephra: median(times.zephra), smart: median(times.smart),
                    ratio: median(ratios), best: Math.min(...times.zephra) / Math.min(...times.smart) });
    }
    for (const size of styledSizes) {
        const times = {};
        for (const kind of ['shared', 'distinct']) {
            const widget = ws.file(`styled${size}${kind}.wgt`);
            ws.run('zephra_runtime_fixture', ['tree', String(size), widget, ...(kind === 'distinct' ? ['distinct'] : [])]);
            const url = ws.write(`styled${size}${kind}.htm`, builtPage(ws.html(path.basename(widget))));
            times[kind] = { url, ms: [] };
        }
        for (let run = 0; run <= styledRuns; run++) {
            for (const kind of ['shared', 'distinct']) {
                await tab.goto(times[kind].url);
                await tab.waitForFunction(() => window.benchEnd !== undefined, { timeout: 300000 });
                const ms = await tab.evaluate(() => window.benchEnd - window.benchStart);
                if (run > 0) times[kind].ms.push(ms);
            }
        }
        const menus = await tab.evaluate(() => document.querySelectorAll('nav ul ul').length);
        const classes = await tab.evaluate(() => new Set([...document.querySelectorAll('nav ul ul')]
            .map((ul) => ul.className)).size);
        styled.push({ size, menus, classes, shared: median(times.shared.ms), distinct: median(times.distinct.ms) });
    }
} finally {
    await browser.close();
    ws.remove();
}

const base = rows[0];
const fmt = (n, digits = 2) => n.toFixed(digits);
console.log(`\nStart-up to first full layout, headless Chromium, medians of ${runs} loads\n`);
console.log('| Items | zephracore.js | SmartMenus + jQuery | Ratio (target 0.5 at 10^3) | Ratio of the best loads | ' +
            'zephracore.js per item | Per item vs 10^2 | SmartMenus per item |');
console.log('|--:|--:|--:|--:|--:|--:|--:|--:|');
for (const row of rows) {
    const perItem = (row.zephra * 1000) / row.size;
    const basePerItem = (base.zephra * 1000) / base.size;
    console.log(`| ${row.size.toLocaleString('en')} | ${fmt(row.zephra)} ms | ${fmt(row.smart)} ms | ` +
                `${fmt(row.ratio)} | ${fmt(row.best)} | ${fmt(perItem, 1)} µs | ${fmt(perItem / basePerItem)} | ` +
                `${fmt((row.smart * 1000) / row.size, 1)} µs |`);
}

console.log(`\nEvery sub menu built and laid out, headless Chromium, medians of ${styledRuns} loads\n`);
console.log('| Items | Sub menus | Distinct styles | Shared look | A style per sub menu | Distinct vs shared | ' +
            'Per item, shared | Per item, distinct |');
console.log('|--:|--:|--:|--:|--:|--:|--:|--:|');
for (const row of styled) {
    console.log(`| ${row.size.toLocaleString('en')} | ${row.menus.toLocaleString('en')} | ${row.classes.toLocaleString('en')} | ` +
                `${fmt(row.shared)} ms | ${fmt(row.distinct)} ms | ${fmt(row.distinct / row.shared)} | ` +
                `${fmt((row.shared * 1000) / row.size, 1)} µs | ${fmt((row.distinct * 1000) / row.size, 1)} µs |`);
}
