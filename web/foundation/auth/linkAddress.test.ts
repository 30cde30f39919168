// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { isFollowableLinkAddress } from './linkAddress';

describe('isFollowableLinkAddress', () => {
  it.each([
    ['https://roblox.test/authorize?state=x', true],
    ['HTTPS://Roblox.Test/authorize', true],
    ['https://203.0.113.7/authorize', true],
    ['http://localhost:3000/native/done', true],
    ['http://LOCALHOST/', true],
    ['http://127.0.0.1:8080/', true],
    ['http://127.255.3.9/', true],
    ['http://127.1/', true],
    ['http://[::1]:3000/', true],
    ['http://[0:0:0:0:0:0:0:1]/', true],
    ['http://roblox.test/authorize', false],
    ['http://128.0.0.1/', false],
    ['http://127.0.0.1.evil.test/', false],
    ['http://localhost.evil.test/', false],
    ['http://[::2]/', false],
    ['http://[::ffff:127.0.0.1]/', false],
    ['javascript:alert(1)', false],
    ['data:text/html,<p>hi</p>', false],
    ['file:///etc/passwd', false],
    ['ftp://roblox.test/', false],
    ['//roblox.test/authorize', false],
    ['/relative/path', false],
    ['', false],
  ])('%s → %s', (address, followable) => {
    expect(isFollowableLinkAddress(address)).toBe(followable);
  });
});
