// The fake service's watermark routes: each member's own id, and the look-up that only the owner may make.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';

let service;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => service.control.reset());

async function ask(method, path, token, body) {
  const response = await fetch(service.origin + path, {
    method,
    headers: {
      authorization: 'Bearer ' + token,
      ...(body ? { 'content-type': 'application/json' } : {}),
    },
    body: body && JSON.stringify(body),
  });
  return [response.status, await response.json()];
}

test('a member gets its own id, given or made from its user id, and the same one each time', async () => {
  const given = service.control.addMember({
    id: 'u1',
    name: 'Ana',
    watermarkId: '18446744073709551615',
  });
  const made = service.control.addMember({ id: 'u2', name: 'Bo' });
  assert.deepEqual(await ask('GET', '/api/account/watermark', given), [200, { id: '18446744073709551615' }]);
  const [status, { id }] = await ask('GET', '/api/account/watermark', made);
  assert.equal(status, 200);
  assert.match(id, /^\d{1,20}$/);
  assert.deepEqual(await ask('GET', '/api/account/watermark', made), [200, { id }]);
});

test('the owner alone learns whose id it is, with the linked Discord and Roblox ids', async () => {
  service.control.addMember({ id: 'u1', name: 'Ana', watermarkId: '42' });
  service.control.addMember({
    id: 'u2',
    name: 'Bo',
    watermarkId: '7',
    robloxLinked: false,
  });
  const owner = service.control.addMember({
    id: 'u3',
    name: 'Cy',
    bypass: true,
  });
  const admin = service.control.addMember({
    id: 'u4',
    name: 'Di',
    isAdmin: true,
  });
  const member = service.control.addMember({ id: 'u5', name: 'Ed' });

  for (const [token, who] of [
    [admin, 'an administrator'],
    [member, 'a member'],
  ]) {
    assert.deepEqual(
      await ask('POST', '/api/watermark/resolve', token, { id: '42' }),
      [403, { code: 'forbidden' }],
      who,
    );
  }
  assert.deepEqual(await ask('POST', '/api/watermark/resolve', owner, { id: '0042' }), [
    200,
    {
      match: {
        name: 'Ana',
        image: '',
        discordId: 'discord-u1',
        robloxId: 'roblox-u1',
      },
    },
  ]);
  assert.deepEqual(await ask('POST', '/api/watermark/resolve', owner, { id: '7' }), [
    200,
    { match: { name: 'Bo', image: '', discordId: 'discord-u2' } },
  ]);
  assert.deepEqual(await ask('POST', '/api/watermark/resolve', owner, { id: '8' }), [200, {}]);
  for (const id of ['18446744073709551616', '-1', 'abc', 12]) {
    assert.equal((await ask('POST', '/api/watermark/resolve', owner, { id }))[0], 400, String(id));
  }
});
