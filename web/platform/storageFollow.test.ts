import { afterEach, describe, expect, it, vi } from 'vitest';
import { followStoredKey } from './storageFollow';

const stopping: (() => void)[] = [];
afterEach(() => stopping.splice(0).forEach((stop) => stop()));

const fire = (init: StorageEventInit) => window.dispatchEvent(new StorageEvent('storage', init));

describe('followStoredKey', () => {
  it.each([
    ['a new value of the key', { key: 'tolvo-x', newValue: 'b', storageArea: localStorage }, ['b']],
    ['the key removed', { key: 'tolvo-x', newValue: null, storageArea: localStorage }, [null]],
    ['the whole storage cleared', { key: null, storageArea: localStorage }, [null]],
    ['another key', { key: 'tolvo-y', newValue: 'b', storageArea: localStorage }, []],
    ['the key in session storage', { key: 'tolvo-x', newValue: 'b', storageArea: sessionStorage }, []],
  ] as const)('%s', (_, init, heard) => {
    const follow = vi.fn();
    stopping.push(followStoredKey('tolvo-x', follow));
    fire(init);
    expect(follow.mock.calls.map(([value]) => value)).toEqual(heard);
  });

  it('hears nothing once unsubscribed', () => {
    const follow = vi.fn();
    followStoredKey('tolvo-x', follow)();
    fire({ key: 'tolvo-x', newValue: 'b', storageArea: localStorage });
    expect(follow).not.toHaveBeenCalled();
  });
});
