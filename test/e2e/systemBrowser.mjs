// A stand-in system browser for the desktop program: an `xdg-open` first on PATH that only writes down the
// addresses it is asked to open, and a walk along a linking page's redirects as a browser would take them.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { handBackLinkOf } from '../service/handBackPage.mjs';

/** { path, openedAddresses(), remove() }: `path` goes first on the program's PATH. */
export function standInSystemBrowser() {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-browser-'));
  const opened = path.join(folder, 'opened');
  writeFileSync(path.join(folder, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(path.join(folder, 'xdg-open'), 0o755);
  return {
    path: `${folder}:${process.env.PATH}`,
    openedAddresses: () =>
      existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : [],
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}

/** Follows a linking page's redirects as the system browser would, up to the "tolvo:" link its last page hands back. */
export async function followToDeepLink(address) {
  let next = address;
  for (let hop = 0; hop < 5; hop++) {
    const answer = await fetch(next, { redirect: 'manual' });
    if (answer.status === 200) return handBackLinkOf(await answer.text());
    assert.equal(answer.status, 302);
    next = new URL(answer.headers.get('location'), next).toString();
  }
  throw new Error('no hand-back page after 5 redirects from ' + address);
}
