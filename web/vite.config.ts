/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import solid from 'vite-plugin-solid';
import { engineCssCheck } from './build/engineCss';

export default defineConfig({
  plugins: [solid(), engineCssCheck()],
  build: {
    // The host's web view may be as old as Chromium 102.
    target: 'es2020',
    cssTarget: 'chrome102',
    outDir: 'dist',
    emptyOutDir: true,
    // Every asset stays a file of its own: the pages' policy and the host's
    // table both expect them by name.
    assetsInlineLimit: 0,
    rolldownOptions: {
      input: {
        main: 'index.html',
        overlay: 'overlay.html',
      },
    },
  },
  test: {
    // A jsdom window costs every file that gets one seconds on a busy machine: files whose code needs no
    // DOM say `// @vitest-environment node` at their top.
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    setupFiles: ['./vitest.setup.ts'],
    // These limits only catch a test that hangs; no test measures time with
    // them (time is faked where it matters). A file's first test also pays
    // for loading its modules, which on two busy cores can take seconds.
    testTimeout: 30_000,
    hookTimeout: 90_000,
  },
});
