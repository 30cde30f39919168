// The root view of index.html: a pop-out window's view, or the application.
// Pop-outs get the texts but no preferences store; they do not use it.
import { Match, Switch } from 'solid-js';
import { I18nProvider } from '../i18n/I18nProvider';
import { MainApp } from './MainApp';
import { pageParameter } from './pageKind';
import { BetaWatermark } from './watermark/BetaWatermark';

export function AppRoot() {
  const popout = pageParameter('popout');
  return (
    <Switch fallback={<MainApp />}>
      <Match when={popout === 'map' || popout === 'bodycams'}>
        <I18nProvider>
          {/* The pop-out window's view goes here. */}
          <div data-view={'popout-' + popout} class="fixed inset-0" />
          <BetaWatermark />
        </I18nProvider>
      </Match>
    </Switch>
  );
}
