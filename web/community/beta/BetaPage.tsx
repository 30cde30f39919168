// The member's beta programme page, the settings page "beta" (desktop host only): the status with its
// retry, the tester's choice of release channel with the download it starts, the beta Discord server, the
// sent or refused application, and the form. The page follows the service's "beta-update" news.
import { createSignal, Match, onCleanup, onMount, Show, Switch, type ParentProps } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { appVersion } from '../../foundation/identity';
import { openLink } from '../../foundation/openLink';
import { Button, Card, OptionCard, RadioGroup, BetaTag } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { runUpdateOnce, updateInstalling } from '../../foundation/update/updateState';
import { useI18n } from '../../i18n/I18nProvider';
import { isBetaBuild } from '../../platform/version';
import { onFocusChanged } from '../../shell/window';
import { longDate } from '../dates';
import { BetaApplicationForm } from './BetaApplicationForm';
import {
  betaPageState,
  readBetaStatus,
  type BetaStatus,
  type OwnApplication,
  type ReleaseChannel,
} from './betaProgramme';

// A flask, the beta programme's page.
export const betaIcon = 'M9 3h6M10 3v6l-5 9a2 2 0 0 0 2 3h10a2 2 0 0 0 2-3l-5-9V3M7.5 14h9';

const betaUpdatedEvent = 'tolvo:beta-updated';

function Box(props: ParentProps<{ tone: 'green' | 'amber' | 'rose'; title: string }>) {
  const tones = {
    green: 'border-emerald-500/30 bg-emerald-500/10 text-ok',
    amber: 'border-amber-500/30 bg-amber-500/10 text-warn',
    rose: 'border-rose-500/30 bg-rose-500/10 text-danger',
  };
  return (
    <div role="status" class={cx('space-y-1 rounded-xl border p-4 text-sm', tones[props.tone])}>
      <h3 class="font-semibold">{props.title}</h3>
      {props.children}
    </div>
  );
}

export function BetaPage() {
  const { t, locale } = useI18n();
  const [status, setStatus] = createSignal<BetaStatus | null>(null);
  const [loadFailed, setLoadFailed] = createSignal(false);
  const [version, setVersion] = createSignal<string | null>(null);
  const [switching, setSwitching] = createSignal(false);
  const [note, setNote] = createSignal<string | null>(null);
  const [waitingForDiscord, setWaitingForDiscord] = createSignal(false);

  async function load() {
    try {
      setStatus(readBetaStatus(await apiClient.betaStatus()));
      setLoadFailed(false);
    } catch (error) {
      console.error('Failed to load the beta status', error);
      setLoadFailed(true);
    }
  }

  onMount(() => {
    void load();
    void appVersion().then(setVersion);
  });
  const onBetaUpdated = () => {
    setWaitingForDiscord(false);
    void load();
  };
  window.addEventListener(betaUpdatedEvent, onBetaUpdated);
  onCleanup(() => window.removeEventListener(betaUpdatedEvent, onBetaUpdated));
  // Joining goes on in the system browser: coming back to the app is the moment to look again.
  const stopFocus = onFocusChanged((focused) => {
    if (focused && waitingForDiscord()) void load();
  });
  onCleanup(() => void stopFocus.then((stop) => stop()));

  const pageState = () => betaPageState(status(), loadFailed());
  const date = (text: string | null | undefined) => longDate(text ?? '', locale());

  async function switchTo(channel: ReleaseChannel) {
    const current = status();
    if (!current || switching() || channel === current.channel) return;
    const download = channel === 'beta' || isBetaBuild;
    if (download) {
      const confirmed = await confirmDialog(
        channel === 'beta'
          ? {
              titleKey: 'settings.beta.toBetaTitle',
              messageKey: 'settings.beta.toBetaMessage',
              confirmKey: 'settings.beta.toBetaConfirm',
            }
          : {
              titleKey: 'settings.beta.toStableTitle',
              messageKey: 'settings.beta.toStableMessage',
              confirmKey: 'settings.beta.toStableConfirm',
            },
      );
      if (!confirmed || switching()) return;
    }
    setSwitching(true);
    setNote(null);
    try {
      await apiClient.setReleaseChannel(channel);
    } catch (error) {
      console.error('release channel change failed', error);
      pushToast({ kind: 'error', key: 'settings.beta.channelFailed' });
      setSwitching(false);
      return;
    }
    setStatus((kept) => (kept ? { ...kept, channel } : kept));
    if (!download) {
      setSwitching(false);
      return;
    }
    const result = await runUpdateOnce();
    // Installing ends in the restart: the page stays as it is until then.
    if (result === 'installing') return;
    if (result === 'up-to-date' && channel === 'beta') setNote('settings.beta.noBetaYet');
    if (result === 'failed') pushToast({ kind: 'error', key: 'settings.beta.updateFailed' });
    setSwitching(false);
  }

  async function joinDiscord() {
    if (waitingForDiscord()) return;
    setWaitingForDiscord(true);
    try {
      const answer = await apiClient.betaDiscordLink();
      openLink(answer.url);
    } catch (error) {
      console.error('beta Discord link failed', error);
      pushToast({ kind: 'error', key: 'settings.beta.discordFailed' });
      setWaitingForDiscord(false);
    }
  }

  const channelCard = (channel: ReleaseChannel) => (
    <OptionCard
      checked={status()?.channel === channel}
      disabled={switching()}
      label={t(channel === 'beta' ? 'settings.beta.beta' : 'settings.beta.stable')}
      onSelect={() => void switchTo(channel)}
      class="flex-1"
    >
      <div class="flex items-center gap-2 text-sm font-semibold">
        {t(channel === 'beta' ? 'settings.beta.beta' : 'settings.beta.stable')}
        <Show when={channel === 'beta'}>
          <BetaTag />
        </Show>
      </div>
      <p class="mt-1 text-xs text-fg-muted">
        {t(channel === 'beta' ? 'settings.beta.betaDesc' : 'settings.beta.stableDesc')}
      </p>
    </OptionCard>
  );

  const discordText = (discord: BetaStatus['discord']) =>
    discord.joined
      ? t('settings.beta.discordJoined')
      : waitingForDiscord()
        ? t('settings.beta.discordWaiting')
        : t('settings.beta.discordDesc');

  const application = (): OwnApplication | null => status()?.application ?? null;

  return (
    <div data-page="beta" data-beta-state={pageState()} class="space-y-4">
      <Card class="space-y-1 p-4">
        <div data-setting-id="beta.program">
          <h2 class="text-base font-semibold text-fg">{t('settings.beta.title')}</h2>
          <p class="text-sm text-fg-muted">{t('settings.beta.subtitle')}</p>
          <Show when={version()}>
            {(known) => (
              <p class="mt-2 flex items-center gap-2 text-xs text-fg-muted">
                {t('settings.beta.installed', { version: known() })}
                <Show when={isBetaBuild} fallback={<span>{t('settings.beta.stable')}</span>}>
                  <BetaTag />
                </Show>
              </p>
            )}
          </Show>
        </div>
      </Card>
      <Switch>
        <Match when={pageState() === 'loading'}>
          <p class="text-sm text-fg-muted">{t('common.loading')}</p>
        </Match>
        <Match when={pageState() === 'error'}>
          <div class="flex items-center gap-3">
            <p class="text-sm text-fg-muted">{t('settings.beta.loadFailed')}</p>
            <Button onClick={() => void load()}>{t('common.retry')}</Button>
          </div>
        </Match>
        <Match when={pageState() === 'member'}>
          <Box tone="green" title={t('settings.beta.memberTitle')}>
            <p>{t('settings.beta.memberText')}</p>
          </Box>
          <section data-setting-id="beta.channel" class="space-y-2">
            <h3 class="text-sm font-semibold text-fg">{t('settings.beta.channel')}</h3>
            <p class="text-xs text-fg-muted">{t('settings.beta.channelDesc')}</p>
            <RadioGroup label={t('settings.beta.channel')} class="flex gap-3">
              {channelCard('stable')}
              {channelCard('beta')}
            </RadioGroup>
            <Show when={switching() || updateInstalling()}>
              <p class="text-sm text-link">{t('settings.beta.switching')}</p>
            </Show>
            <Show when={note()}>{(key) => <p class="text-sm text-fg-muted">{t(key())}</p>}</Show>
          </section>
          <Show when={status()?.discord.enabled ? status()!.discord : null}>
            {(discord) => (
              <section data-setting-id="beta.discord" class="space-y-2 rounded-xl border border-fg/10 p-4">
                <h3 class="text-sm font-semibold text-fg">{t('settings.beta.discordTitle')}</h3>
                <p class="text-sm text-fg-muted">{discordText(discord())}</p>
                <Show
                  when={discord().joined}
                  fallback={
                    <Button disabled={waitingForDiscord()} onClick={() => void joinDiscord()}>
                      {t('settings.beta.discordJoin')}
                    </Button>
                  }
                >
                  <Button
                    disabled={!discord().url}
                    onClick={() => {
                      const url = discord().url;
                      if (url) openLink(url);
                    }}
                  >
                    {t('settings.beta.discordOpen')}
                  </Button>
                </Show>
              </section>
            )}
          </Show>
        </Match>
        <Match when={pageState() === 'pending'}>
          <Box tone="amber" title={t('settings.beta.pendingTitle')}>
            <p>{t('settings.beta.pendingText', { date: date(application()?.createdAt) })}</p>
          </Box>
        </Match>
        <Match when={pageState() === 'rejected'}>
          <Box tone="rose" title={t('settings.beta.rejectedTitle')}>
            <p>{t('settings.beta.rejectedText', { date: date(application()?.reapplyAt) })}</p>
            <Show when={application()?.reason}>
              {(reason) => (
                <p>
                  <span class="font-medium">{t('settings.beta.reasonLabel')}:</span> {reason()}
                </p>
              )}
            </Show>
          </Box>
        </Match>
        <Match when={pageState() === 'form'}>
          <BetaApplicationForm
            previouslyRejected={application()?.status === 'rejected'}
            appVersion={version()}
            onSent={(sent) => setStatus((kept) => (kept ? { ...kept, application: sent } : kept))}
            onStale={() => void load()}
          />
        </Match>
      </Switch>
    </div>
  );
}
