// For tests of the pages over the keybind store: renders a page inside the language, theme and keybind providers
// and answers the store the page sees.
import { render } from '@solidjs/testing-library';
import type { JSX } from 'solid-js';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { KeybindsProvider, useKeybinds, type KeybindsStore } from '../../voice/keybinds';

export function renderWithKeybinds(page: () => JSX.Element): KeybindsStore {
  let store!: KeybindsStore;
  function Probe() {
    store = useKeybinds();
    return null;
  }
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <KeybindsProvider>
          <Probe />
          {page()}
        </KeybindsProvider>
      </ThemeProvider>
    </I18nProvider>
  ));
  return store;
}
