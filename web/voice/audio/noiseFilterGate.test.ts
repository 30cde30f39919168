import { afterEach, describe, expect, it, vi } from 'vitest';
import { krispAllowed, rememberServerUrl } from './noiseFilterGate';

const safari = (version: string) =>
  `Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/${version} Safari/605.1.15`;
const chromeOnIos =
  'Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) CriOS/120.0.6099.119 Mobile/15E148 Safari/604.1';
const chrome =
  'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/102.0.5005.177 Safari/537.36';

function browser(userAgent: string, vendor: string) {
  vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(userAgent);
  vi.spyOn(navigator, 'vendor', 'get').mockReturnValue(vendor);
}

afterEach(() => vi.restoreAllMocks());

describe('krispAllowed', () => {
  it.each([
    ['Safari 17.3', safari('17.3'), 'Apple Computer, Inc.', false],
    ['Safari 17.4', safari('17.4'), 'Apple Computer, Inc.', true],
    ['Safari 18', safari('18.0'), 'Apple Computer, Inc.', true],
    ['Chrome on iOS 17.2', chromeOnIos, 'Apple Computer, Inc.', true],
    ['Chrome', chrome, 'Google Inc.', true],
  ])('on the hosted service in %s: %s', (_name, userAgent, vendor, allowed) => {
    browser(userAgent, vendor);
    rememberServerUrl('wss://community-abc123.livekit.cloud');
    expect(krispAllowed()).toBe(allowed);
  });

  it.each([
    ['a self-hosted server', 'wss://voice.example.org', false],
    ['a name that only ends in the same letters', 'wss://notlivekit.cloud', false],
    ['an unparsable url', 'wss://exa mple', false],
    ['the second hosted domain', 'ws://room.eu.livekit.run:7880', true],
  ])('with %s', (_name, url, allowed) => {
    browser(chrome, 'Google Inc.');
    rememberServerUrl(url);
    expect(krispAllowed()).toBe(allowed);
  });
});
