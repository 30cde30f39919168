// The fake service's backups: real gzip archives made, listed, downloaded and uploaded byte for byte, a body that
// is no gzip refused with the list unchanged, deletes, and restores that need the word and keep a copy first.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { gunzipSync, gzipSync } from 'node:zlib';
import { callService } from './serviceCall.mjs';
import { startService } from './service.mjs';

let service;
let owner;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  owner = service.control.addMember({ id: 'u1', name: 'Ana', bypass: true });
});
const asOwner = (method, path, body) => callService(service.origin, owner, method, path, body);
const names = async () =>
  (await asOwner('GET', '/api/admin/backups')).body.backups.map((entry) => entry.name);

const upload = (bytes, type = 'application/gzip') =>
  fetch(service.origin + '/api/admin/backups/upload', {
    method: 'POST',
    headers: { authorization: 'Bearer ' + owner, 'content-type': type },
    body: bytes,
  });

test('a backup made now is listed newest first and downloads as the gzip archive it is', async () => {
  service.control.setBackups([
    { name: 'daily.json.gz', kind: 'auto', createdAt: '2026-12-01T03:00:00.000Z', text: '{"roles":[]}' },
  ]);
  const made = (await asOwner('POST', '/api/admin/backups')).body.backup;
  assert.equal(made.kind, 'manual');
  const listed = (await asOwner('GET', '/api/admin/backups')).body.backups;
  assert.deepEqual(
    listed.map((entry) => entry.name),
    [made.name, 'daily.json.gz'],
  );
  const response = await fetch(`${service.origin}/api/admin/backups/${made.name}/download`, {
    headers: { authorization: 'Bearer ' + owner },
  });
  assert.equal(response.headers.get('content-type'), 'application/gzip');
  const bytes = Buffer.from(await response.arrayBuffer());
  assert.equal(bytes.length, listed[0].size);
  assert.deepEqual(bytes, service.control.backupArchive(made.name));
  assert.ok('roles' in JSON.parse(gunzipSync(bytes)));
});

test('an upload is kept byte for byte; a body that is no gzip, or of another type, is refused', async () => {
  const archive = gzipSync('{"roles":[{"id":"r1"}]}');
  const refused = await upload(Buffer.from('not a backup'));
  assert.equal(refused.status, 400);
  assert.deepEqual(await refused.json(), { code: 'bad_archive', error: 'The file is not a gzip backup' });
  assert.equal((await upload(archive, 'application/octet-stream')).status, 415);
  assert.deepEqual(await names(), []);

  const kept = (await (await upload(archive)).json()).backup;
  assert.equal(kept.kind, 'uploaded');
  assert.deepEqual(service.control.backupArchive(kept.name), archive);
});

test('a restore needs the word, keeps a copy of the present state first, and a delete removes the entry', async () => {
  service.control.setBackups([
    { name: 'old.json.gz', kind: 'manual', createdAt: '2026-12-01T03:00:00.000Z', text: '{}' },
  ]);
  assert.equal(
    (await asOwner('POST', '/api/admin/backups/old.json.gz/restore', { confirm: 'oqxgrwtty' })).status,
    400,
  );
  assert.deepEqual(service.control.restoredBackups(), []);
  assert.equal(
    (await asOwner('POST', '/api/admin/backups/old.json.gz/restore', { confirm: 'OQXGRWTTY' })).status,
    204,
  );
  assert.deepEqual(service.control.restoredBackups(), ['old.json.gz']);
  const kinds = (await asOwner('GET', '/api/admin/backups')).body.backups.map((entry) => entry.kind);
  assert.deepEqual(kinds, ['pre-restore', 'manual']);

  assert.equal((await asOwner('DELETE', '/api/admin/backups/old.json.gz')).status, 204);
  assert.equal((await asOwner('DELETE', '/api/admin/backups/old.json.gz')).status, 404);
  assert.equal((await names()).length, 1);
});
