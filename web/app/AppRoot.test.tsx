import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from './AppRoot';

afterEach(() => {
  cleanup();
  window.history.replaceState(null, '', '/');
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe('AppRoot', () => {
  it.each([
    ['?popout=map', 'popout-map'],
    ['?popout=bodycams', 'popout-bodycams'],
    ['', 'main'],
    ['?popout=settings', 'main'],
    ['?overlay=hud', 'main'],
  ])('for the query "%s" shows the %s view', (query, expected) => {
    vi.stubGlobal('fetch', async () => new Response('null'));
    window.history.replaceState(null, '', '/index.html' + query);
    const { container } = render(() => <AppRoot />);
    expect(container.firstElementChild?.getAttribute('data-view')).toBe(expected);
  });

  it('sets the page language from storage in a pop-out too, Spanish by default', () => {
    vi.stubGlobal('fetch', async () => new Response('null'));
    window.history.replaceState(null, '', '/index.html?popout=map');
    render(() => <AppRoot />);
    expect(document.documentElement.lang).toBe('es');
    localStorage.setItem('tolvo-locale', 'en');
    render(() => <AppRoot />);
    expect(document.documentElement.lang).toBe('en');
  });
});
