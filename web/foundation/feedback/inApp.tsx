// For tests: renders a piece inside the providers every window's view has, in English.
import { render } from '@solidjs/testing-library';
import type { JSX } from 'solid-js';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';

export function renderInApp(view: () => JSX.Element) {
  localStorage.setItem('tolvo-locale', 'en');
  return render(() => (
    <I18nProvider>
      <ThemeProvider>{view()}</ThemeProvider>
    </I18nProvider>
  ));
}
