// The owner's settings page "owner": the switches that hold for the whole community. The service checks the
// owner's right on every call; the page only keeps the cards, and their loads, from members who lack it.
import { createSignal, onMount, Show } from 'solid-js';
import { useRoles } from '../../channels/roles/RoleProvider';
import { apiClient } from '../../foundation/api/apiClient';
import { Button, PathIcon, Switch, TextInput } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { FeatureCard } from '../../settings/blocks';
import { AreaCapturersCard } from './AreaCapturersCard';
import { BodycamQualityCard } from './BodycamQualityCard';
import { createSaver } from './createSaver';
import { LocationBackupCard } from './LocationBackupCard';

// A shield, the owner's page.
export const ownerIcon = 'M12 3 5 6v5c0 4.5 3 8.5 7 10 4-1.5 7-5.5 7-10V6z';
// A shopping bag, the store version.
const storeIcon = 'M5 8h14l-1 12H6zM9 8V6a3 3 0 0 1 6 0v2';

function AppBlockCard() {
  const { t } = useI18n();
  const [blocked, setBlocked] = createSignal(false);
  // The switch waits for the state it shows.
  const saver = createSaver('Failed to toggle app block status', true);

  onMount(async () => {
    try {
      setBlocked((await apiClient.getAppBlock()).blocked);
    } catch (error) {
      console.error('Failed to load app block status', error);
    } finally {
      saver.setSaving(false);
    }
  });

  const toggle = () =>
    saver.save(async () => {
      // The service may keep a different state than the one asked for: the toast tells what it kept.
      const kept = (await apiClient.setAppBlock(!blocked())).blocked;
      setBlocked(kept);
      return kept ? 'settings.owner.blockAppEnabled' : 'settings.owner.blockAppDisabled';
    });

  return (
    <FeatureCard
      id="owner.appBlock"
      tone="rose"
      icon={<PathIcon d={ownerIcon} class="size-5" />}
      title={t('settings.owner.blockApp')}
      desc={t('settings.owner.blockAppDesc')}
      control={
        <Switch
          tone="danger"
          checked={blocked()}
          onChange={() => void toggle()}
          label={t('settings.owner.blockApp')}
          disabled={saver.saving()}
        />
      }
    >
      <div class="py-3">
        <span
          data-app-block={blocked() ? 'blocked' : 'open'}
          class="inline-flex items-center gap-2 rounded-full bg-fg/10 px-2.5 py-0.5 text-xs font-medium"
        >
          <span class={cx('size-2 rounded-full', blocked() ? 'animate-pulse bg-red-500' : 'bg-green-500')} />
          {t(blocked() ? 'common.enabled' : 'common.disabled')}
        </span>
      </div>
    </FeatureCard>
  );
}

function StoreVersionCard() {
  const { t } = useI18n();
  const [version, setVersion] = createSignal('');
  const saver = createSaver('Failed to save store version');

  onMount(async () => {
    try {
      setVersion((await apiClient.getStoreVersion()).version ?? '');
    } catch (error) {
      console.error('Failed to load store version', error);
    }
  });

  const save = () =>
    saver.save(async () => {
      setVersion((await apiClient.setStoreVersion(version().trim())).version ?? '');
      return 'settings.owner.storeVersionSaved';
    });

  return (
    <FeatureCard
      id="owner.storeVersion"
      tone="cyan"
      icon={<PathIcon d={storeIcon} class="size-5" />}
      title={t('settings.owner.storeVersion')}
      desc={t('settings.owner.storeVersionDesc')}
    >
      <div class="flex items-end gap-2 py-3">
        <TextInput
          class="flex-1"
          label={t('settings.owner.storeVersionLabel')}
          placeholder="0.44.1"
          value={version()}
          onInput={setVersion}
        />
        <Button disabled={saver.saving()} onClick={() => void save()}>
          {t('common.save')}
        </Button>
      </div>
    </FeatureCard>
  );
}

export function OwnerPage() {
  const roles = useRoles();
  const owner = () => roles.me()?.bypass === true;
  return (
    <div data-page="owner" class="space-y-4">
      <Show when={owner()}>
        <AppBlockCard />
        <StoreVersionCard />
        <LocationBackupCard />
        <BodycamQualityCard />
        <AreaCapturersCard />
      </Show>
    </div>
  );
}
