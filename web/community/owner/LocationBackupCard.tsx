// Where the game feed's street names come from: the game, or an outside resolver the service asks for everyone.
import { createSignal, onMount, Show } from 'solid-js';
import { apiClient, ApiError } from '../../foundation/api/apiClient';
import { pushToast } from '../../foundation/feedback';
import { PathIcon, Switch } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { FeatureCard } from '../../settings/blocks';

interface LocationBackup {
  enabled: boolean;
  cached: number;
  pending: number;
  backingOff: boolean;
}

const readBackup = (record: Record<string, unknown>): LocationBackup => ({
  enabled: record.enabled === true,
  cached: typeof record.cached === 'number' ? record.cached : 0,
  pending: typeof record.pending === 'number' ? record.pending : 0,
  backingOff: record.backingOff === true,
});

// A pin on a map.
const pinIcon =
  'M12 21s-6-5.5-6-11a6 6 0 0 1 12 0c0 5.5-6 11-6 11zM12 12.5a2.5 2.5 0 1 0 0-5 2.5 2.5 0 0 0 0 5';

export function LocationBackupCard() {
  const { t } = useI18n();
  const [backup, setBackup] = createSignal<LocationBackup | null>(null);
  const [saving, setSaving] = createSignal(false);
  const [failure, setFailure] = createSignal<'missingScope' | 'unreachable' | null>(null);

  const fail = (error: unknown) =>
    setFailure(error instanceof ApiError && error.code === 'missing-scope' ? 'missingScope' : 'unreachable');

  onMount(async () => {
    try {
      setBackup(readBackup(await apiClient.getLocationBackup()));
      setFailure(null);
    } catch (error) {
      console.error('Failed to load location backup', error);
      fail(error);
    }
  });

  async function toggle() {
    const current = backup();
    if (!current || saving()) return;
    setSaving(true);
    try {
      const answer = readBackup(await apiClient.setLocationBackup(!current.enabled));
      setBackup(answer);
      setFailure(null);
      pushToast({
        kind: 'success',
        key: answer.enabled ? 'settings.owner.locationBackup.on' : 'settings.owner.locationBackup.off',
      });
    } catch (error) {
      console.error('Failed to save location backup', error);
      fail(error);
    } finally {
      setSaving(false);
    }
  }

  return (
    <FeatureCard
      id="owner.locationBackup"
      tone="sky"
      icon={<PathIcon d={pinIcon} class="size-5" />}
      control={
        <Switch
          checked={backup()?.enabled ?? false}
          onChange={() => void toggle()}
          label={t('settings.owner.locationBackup.title')}
          disabled={!backup() || saving()}
        />
      }
    >
      <Show when={failure() || backup()?.enabled}>
        <div class="space-y-1 py-2 text-xs">
          <Show when={failure()}>
            {(which) => (
              <p role="alert" class="text-warn">
                {t(`settings.owner.locationBackup.${which()}`)}
              </p>
            )}
          </Show>
          <Show when={backup()?.enabled ? backup() : undefined}>
            {(on) => (
              <p class="text-fg-muted">
                {t('settings.owner.locationBackup.stats', { cached: on().cached, pending: on().pending })}
                <Show when={on().backingOff}>
                  {' · '}
                  {t('settings.owner.locationBackup.backingOff')}
                </Show>
              </p>
            )}
          </Show>
        </div>
      </Show>
    </FeatureCard>
  );
}
