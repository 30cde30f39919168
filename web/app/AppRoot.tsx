// The root view of index.html: a pop-out window's view, or the application.
// Pop-outs get the texts but no preferences store; they do not use it.
import { Match, Switch } from 'solid-js';
import { I18nProvider } from '../i18n/I18nProvider';
import { MainApp } from './MainApp';
import { pageParameter } from '../foundation/pageKind';
import { PopoutBodycamsWindow } from './popout/PopoutBodycamsWindow';
import { PopoutMapWindow } from './popout/PopoutMapWindow';
import { BetaWatermark } from '../foundation/watermark/BetaWatermark';

export function AppRoot() {
  const popout = pageParameter('popout');
  return (
    <Switch fallback={<MainApp />}>
      <Match when={popout === 'map'}>
        <I18nProvider>
          <PopoutMapWindow />
          <BetaWatermark />
        </I18nProvider>
      </Match>
      <Match when={popout === 'bodycams'}>
        <I18nProvider>
          <PopoutBodycamsWindow />
          <BetaWatermark />
        </I18nProvider>
      </Match>
    </Switch>
  );
}
