// The pure parts of zephracore.js for the unit tests, as the script hands them to node. Which
// file: ZEPHRA_RUNTIME_SCRIPT (the minified one, for runtime_unit_minified), else the source.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const scriptPath = process.env.ZEPHRA_RUNTIME_SCRIPT || path.resolve(here, '..', '..', 'zephracore.js');

// Run as a CommonJS module would be, whatever the package type of the folder it lies in.
const module = { exports: {} };
new Function('module', fs.readFileSync(scriptPath, 'utf8'))(module);
export const z = module.exports;

// Param lines as the browser reads them from an applet: name to value.
export function paramsOf(lines) {
    return new Map(Object.entries(lines));
}
