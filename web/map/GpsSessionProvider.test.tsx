import { render } from '@solidjs/testing-library';
import { afterEach, describe, expect, it } from 'vitest';
import { callNavigation } from '../dispatch/callNavigation';
import { AVENUE_END } from './fixtures/guidanceFixture';
import type { GpsSession } from './gpsSession';
import { GpsSessionProvider, useGpsSession } from './GpsSessionProvider';

function mountProvider() {
  let session: GpsSession | null = null;
  const Capture = () => {
    session = useGpsSession();
    return null;
  };
  const view = render(() => (
    <GpsSessionProvider>
      <Capture />
    </GpsSessionProvider>
  ));
  return { session: session as GpsSession | null, unmount: view.unmount };
}

afterEach(() => {
  delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
});

describe('GpsSessionProvider', () => {
  it('gives the desktop host one session, which responding to calls drives until the page leaves', () => {
    Object.assign(window, { __NIMBRA_INTERNALS__: {} });
    const { session, unmount } = mountProvider();
    expect(callNavigation()).toBe(session);
    callNavigation()!.startNavigation({ ...AVENUE_END, callNumber: 7 });
    expect(session!.isNavigatingToCall(7)).toBe(true);
    unmount();
    expect(callNavigation()).toBeNull();
    expect(session!.status()).toBe('idle');
  });

  it('gives a browser page none', () => {
    expect(mountProvider().session).toBeNull();
    expect(callNavigation()).toBeNull();
  });

  it('fails outside its provider', () => {
    const Reader = () => {
      useGpsSession();
      return null;
    };
    expect(() => render(() => <Reader />)).toThrow('useGpsSession must be used within a GpsSessionProvider');
  });
});
