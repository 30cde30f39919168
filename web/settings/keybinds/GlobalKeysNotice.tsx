// The warning beside key settings when binds cannot work while the game has the focus: always in a browser,
// and inside the host when its system-wide key listener lacks a permission or could not start.
import { Match, onMount, Switch, type ParentProps } from 'solid-js';
import { SecondaryButton } from '../../foundation/uiKit/buttons';
import { globalKeysBridge } from '../../globalKeys/globalKeysBridge';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopShell } from '../../platform/desktopHost';

function AmberBox(props: ParentProps) {
  return (
    <div
      role="note"
      class="space-y-2 rounded-lg border border-amber-500/40 bg-amber-500/10 px-4 py-3 text-sm text-amber-800 dark:text-amber-200"
    >
      {props.children}
    </div>
  );
}

export function GlobalKeysNotice() {
  const { t } = useI18n();
  const status = globalKeysBridge.globalKeysState;
  // The bridge watches once per page however many notices mount.
  onMount(() => void globalKeysBridge.watchGlobalKeysStatus());

  return (
    <Switch>
      <Match when={!isDesktopShell()}>
        <AmberBox>{t('settings.web.keybindsFocusNote')}</AmberBox>
      </Match>
      <Match when={status().state === 'permission'}>
        <AmberBox>
          <div class="font-semibold">{t('settings.keybinds.globalPermission')}</div>
          <p>{t('settings.keybinds.globalPermissionFix')}</p>
          <SecondaryButton onClick={() => void globalKeysBridge.openInputMonitoringSettings()}>
            {t('settings.keybinds.openInputMonitoring')}
          </SecondaryButton>
        </AmberBox>
      </Match>
      <Match when={status().state === 'error'}>
        <AmberBox>{t('settings.keybinds.globalError', { detail: status().detail || '?' })}</AmberBox>
      </Match>
    </Switch>
  );
}
