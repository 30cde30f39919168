// The bar above the app while an administrator tries it as other roles.
import { createSignal, For, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import type { RolePreview } from './accessAnswer';
import { RoleIcon } from './RoleIcon';
import type { RolePreviewActions } from './rolePreviewActions';

export function RolePreviewBanner(props: { preview: RolePreview; actions: RolePreviewActions }) {
  const { t } = useI18n();
  const [leaving, setLeaving] = createSignal(false);
  const [failed, setFailed] = createSignal(false);

  const exit = async () => {
    setLeaving(true);
    setFailed(false);
    try {
      await props.actions.end();
    } catch {
      setFailed(true);
    } finally {
      setLeaving(false);
    }
  };

  return (
    <div class="flex h-8 shrink-0 items-center gap-2 bg-amber-500 px-3 text-xs text-black">
      <span class="rounded bg-black/80 px-1.5 py-0.5 font-semibold text-amber-300">
        {t('rolePreview.banner')}
      </span>
      <span>{t('rolePreview.bannerTesting')}</span>
      <div class="flex min-w-0 flex-1 items-center gap-1 overflow-hidden">
        <For
          each={props.preview.roles}
          fallback={<span class="font-medium">{t('rolePreview.everyoneOnly')}</span>}
        >
          {(role) => (
            <span class="flex max-w-44 items-center gap-1 rounded-full bg-fg/15 px-2 py-0.5">
              <RoleIcon icon={role.icon} color={role.color} />
              <span class="truncate">{role.name}</span>
            </span>
          )}
        </For>
      </div>
      <Show when={failed()}>
        <span role="alert" class="font-medium text-danger">
          {t('rolePreview.stopFailed')}
        </span>
      </Show>
      <button
        type="button"
        class="rounded px-2 py-0.5 font-medium hover:bg-fg/10"
        onClick={() => props.actions.openPicker()}
      >
        {t('rolePreview.change')}
      </button>
      <button
        type="button"
        class="rounded bg-black/80 px-2 py-0.5 font-medium text-white hover:bg-black disabled:opacity-60"
        disabled={leaving()}
        onClick={() => void exit()}
      >
        {leaving() ? t('rolePreview.exiting') : t('rolePreview.exit')}
      </button>
    </div>
  );
}
