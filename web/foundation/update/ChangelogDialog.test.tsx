import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, expect, it } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ChangelogDialog } from './ChangelogDialog';
import { openChangelog } from './updateState';

const mount = () =>
  render(() => (
    <I18nProvider>
      <ChangelogDialog />
    </I18nProvider>
  ));

afterEach(() => {
  cleanup();
  localStorage.clear();
});

it('opens on what is new after an update, and lists every version on request', async () => {
  localStorage.setItem('tolvo-locale', 'en');
  localStorage.setItem('tolvo-last-seen-version', '0.56.0');
  mount();
  expect(await screen.findByText("What's new")).toBeTruthy();
  expect(screen.getByText('v0.57.0')).toBeTruthy();
  fireEvent.click(screen.getByText('See all versions'));
  expect(screen.getByText('All versions')).toBeTruthy();
  expect(screen.getByText('Latest')).toBeTruthy();
  fireEvent.input(screen.getByLabelText('Search changes or a version…'), {
    target: { value: 'nothing like it' },
  });
  expect(screen.getByText('No version mentions that.')).toBeTruthy();
});

it('shows nothing on a first start, and opens on every version when asked', async () => {
  localStorage.setItem('tolvo-locale', 'en');
  localStorage.removeItem('tolvo-locale');
  mount();
  await Promise.resolve();
  expect(screen.queryByText("What's new")).toBeNull();
  expect(localStorage.getItem('tolvo-last-seen-version')).toBe('0.57.0');
  openChangelog();
  expect(await screen.findByRole('button', { expanded: true })).toBeTruthy();
});
