// What the tests of the community pages share: each test starts in English with the toasts it shows recorded,
// the failures the page logs kept quiet (the tests read what the page shows), and ends with the page unmounted.
import { cleanup, render } from '@solidjs/testing-library';
import type { Component } from 'solid-js';
import { afterEach, beforeEach, vi } from 'vitest';
import { onToast, type Toast } from '../foundation/feedback';
import { I18nProvider } from '../i18n/I18nProvider';

/** The toasts of the running test, oldest first. */
export function recordToasts(): Toast[] {
  const toasts: Toast[] = [];
  let stop = () => {};
  beforeEach(() => {
    localStorage.setItem('tolvo-locale', 'en');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    toasts.length = 0;
    stop = onToast((toast) => toasts.push(toast));
  });
  afterEach(() => {
    cleanup();
    stop();
    vi.restoreAllMocks();
    localStorage.clear();
  });
  return toasts;
}

export const renderPage = (Page: Component) =>
  render(() => (
    <I18nProvider>
      <Page />
    </I18nProvider>
  ));
