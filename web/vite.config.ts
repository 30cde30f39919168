/// <reference types="vitest/config" />
import { availableParallelism } from 'node:os';
import { configDefaults } from 'vitest/config';
import { defineConfig } from 'vite';
import solid from 'vite-plugin-solid';
import { bundleInputs } from './build/bundleInputs';
import { engineCssCheck } from './build/engineCss';

// Files that need the plain jsdom realm, where Node's own globals (streams, performance) sit under the window
// and `location` can be redefined: in a context of their own they fail.
const nodeRealmFiles = [
  'app/MainApp.test.tsx',
  'clips/ImportPanel.test.tsx',
  'clips/importQueue.test.ts',
  'foundation/errorReports/errorReports.test.ts',
  'platform/mobile.test.ts',
  'voice/sounds/eventSounds.test.ts',
];

export default defineConfig({
  // The host's build makes the bundle and names a dependency file for it, to make it again only when needed.
  plugins: [solid(), engineCssCheck(), bundleInputs(process.env.CORVANE_WEB_DEPFILE)],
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
    environment: 'jsdom',
    setupFiles: ['./vitest.setup.ts'],
    // Every core runs files: the main process mostly waits on the workers (the default leaves one core idle,
    // which on two cores is half the machine).
    maxWorkers: Math.max(2, availableParallelism()),
    // A worker's environment variables outlive its file: what a test stubs is put back after it, even when its
    // own clean-up never ran, so no later file meets another's service address.
    unstubEnvs: true,
    // These limits only catch a test that hangs; no test measures time with
    // them (time is faked where it matters). A file's first test also pays
    // for loading its modules, which on two busy cores can take seconds.
    testTimeout: 30_000,
    hookTimeout: 90_000,
    projects: [
      {
        // Each file gets a fresh context of its own in a reused worker: a jsdom window set up that way costs
        // milliseconds where a new worker's costs over a second, and files still share no module or global.
        extends: true,
        test: {
          name: 'window',
          pool: 'vmForks',
          include: ['**/*.test.{ts,tsx}'],
          exclude: [...configDefaults.exclude, ...nodeRealmFiles],
        },
      },
      { extends: true, test: { name: 'node realm', pool: 'forks', include: nodeRealmFiles } },
    ],
  },
});
