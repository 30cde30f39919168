// The user panel's offer of a waiting update: it installs the update at once, shows the progress while it runs
// and tells when it failed.
import { Show } from 'solid-js';
import { pushToast } from '../../foundation/feedback/toasts';
import {
  pendingUpdateVersion,
  runUpdateOnce,
  updateInstalling,
  updateProgress,
} from '../../foundation/update/updateState';
import { useI18n } from '../../i18n/I18nProvider';

export function PanelUpdateButton() {
  const { t } = useI18n();
  const install = async () => {
    if ((await runUpdateOnce()) === 'failed') pushToast({ kind: 'error', key: 'userpanel.updateFailed' });
  };
  return (
    <Show when={pendingUpdateVersion()}>
      {(version) => (
        <button
          type="button"
          data-panel-update
          title={t('userpanel.updateHint')}
          disabled={updateInstalling()}
          onClick={() => void install()}
          class="mx-3 mb-2 rounded-md bg-emerald-600 px-3 py-1.5 text-xs font-semibold text-white hover:bg-emerald-500 disabled:opacity-70"
        >
          {updateInstalling()
            ? `${t('update.installing')} ${updateProgress()}%`
            : t('userpanel.update', { version: version() })}
        </button>
      )}
    </Show>
  );
}
