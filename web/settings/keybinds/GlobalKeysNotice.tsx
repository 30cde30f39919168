// The warning beside key settings when binds cannot work while the game has the focus: always in a browser,
// and inside the host when its system-wide key listener lacks a permission or could not start.
import { Match, onMount, Switch } from 'solid-js';
import { SecondaryButton } from '../../foundation/uiKit/buttons';
import { globalKeysBridge } from '../../globalKeys/globalKeysBridge';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopShell } from '../../platform/desktopHost';
import { WarningBox } from '../blocks';

export function GlobalKeysNotice() {
  const { t } = useI18n();
  const status = globalKeysBridge.globalKeysState;
  // The bridge watches once per page however many notices mount.
  onMount(() => void globalKeysBridge.watchGlobalKeysStatus());

  return (
    <Switch>
      <Match when={!isDesktopShell()}>
        <WarningBox text={t('settings.web.keybindsFocusNote')} />
      </Match>
      <Match when={status().state === 'permission'}>
        <WarningBox
          title={t('settings.keybinds.globalPermission')}
          text={t('settings.keybinds.globalPermissionFix')}
        >
          <SecondaryButton onClick={() => void globalKeysBridge.openInputMonitoringSettings()}>
            {t('settings.keybinds.openInputMonitoring')}
          </SecondaryButton>
        </WarningBox>
      </Match>
      <Match when={status().state === 'error'}>
        <WarningBox text={t('settings.keybinds.globalError', { detail: status().detail || '?' })} />
      </Match>
    </Switch>
  );
}
