// ESLint for the runtime (make lint): the recommended rules; zephracore.js is a classic script
// for browsers that also hands its pure parts to node, the tests and the benchmark are node
// modules whose page callbacks run in the browser.

import js from '@eslint/js';
import globals from 'globals';

export default [
    { ignores: ['node_modules/', '**/*.min.js'] },
    js.configs.recommended,
    {
        files: ['zephracore.js'],
        languageOptions: {
            ecmaVersion: 2020,
            sourceType: 'script',
            globals: { ...globals.browser, module: 'readonly' },
        },
    },
    {
        files: ['**/*.mjs'],
        languageOptions: {
            ecmaVersion: 'latest',
            sourceType: 'module',
            globals: { ...globals.node, ...globals.browser },
        },
    },
];
