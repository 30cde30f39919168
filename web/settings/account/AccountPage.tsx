// Who the member is signed in as, the Discord picture, and the two linked accounts (Discord for signing in,
// Roblox for the game). Linking leaves for the provider's page and comes back as "tolvo:link-done".
import { createSignal, onCleanup, onMount, Show, type JSX } from 'solid-js';
import { Dynamic } from 'solid-js/web';
import { authClient, refreshDiscordPicture } from '../../foundation/auth/authSession';
import { DiscordLogo } from '../../foundation/auth/DiscordLogo';
import { LINK_DONE_EVENT } from '../../foundation/auth/deepLinks';
import { startDesktopLink, startWebLink, type SignInProvider } from '../../foundation/auth/signInFlows';
import { pushToast } from '../../foundation/feedback';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { Button, SecondaryButton } from '../../foundation/uiKit/buttons';
import { Card, PathIcon, SectionHeader } from '../../foundation/uiKit/layout';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopShell } from '../../platform/desktopHost';
import { RobloxLogo } from './RobloxLogo';

const refreshIcon = 'M20 11a8 8 0 0 0-14.7-4.3L4 8M4 4v4h4M4 13a8 8 0 0 0 14.7 4.3L20 16M20 20v-4h-4';
const warningIcon = 'M12 3 2 20h20L12 3zM12 10v4M12 17.5v.5';

interface SessionUser {
  id?: string;
  name?: string;
  email?: string | null;
  image?: string | null;
}

const startLink = (provider: SignInProvider) =>
  (isDesktopShell() ? startDesktopLink : startWebLink)(provider);

export function AccountPage(props: { forceLinkRoblox: boolean }) {
  const { t } = useI18n();
  const [user, setUser] = createSignal<SessionUser | null>(null);
  // The linked Roblox account's record id, which unlinking names; null while none is linked.
  const [robloxAccount, setRobloxAccount] = createSignal<string | null>(null);
  const robloxLinked = () => robloxAccount() !== null;
  const [refreshing, setRefreshing] = createSignal(false);
  const [relinkRequired, setRelinkRequired] = createSignal(false);
  const [discordPending, setDiscordPending] = createSignal(false);
  const [robloxPending, setRobloxPending] = createSignal(false);

  const loadSession = async () => {
    try {
      const answer = await authClient.getSession();
      setUser((answer.data?.user as SessionUser | undefined) ?? null);
    } catch (error) {
      console.error('Failed to load the session', error);
    }
  };
  const loadAccounts = async () => {
    try {
      const answer = await authClient.listAccounts();
      const accounts: { id?: string; providerId?: string }[] = Array.isArray(answer.data) ? answer.data : [];
      const roblox = accounts.find((account) => account.providerId === 'roblox');
      setRobloxAccount(roblox ? (roblox.id ?? '') : null);
    } catch (error) {
      console.error('Failed to load linked accounts', error);
    }
  };

  const refreshPicture = async (withToast: boolean) => {
    setRefreshing(true);
    try {
      const answer = await refreshDiscordPicture();
      if (answer.success) {
        setRelinkRequired(false);
        await loadSession();
        if (withToast) pushToast({ kind: 'success', key: 'settings.account.pictureRefreshed' });
      } else if (answer.error === 'discord_relink_required') {
        setRelinkRequired(true);
        pushToast({ kind: 'error', key: 'settings.account.relinkNeeded' });
      } else {
        pushToast({ kind: 'error', key: 'settings.account.refreshFailed' });
      }
    } finally {
      setRefreshing(false);
    }
  };

  const relinkDiscord = () => {
    setDiscordPending(true);
    startLink('discord').catch((error: unknown) => {
      console.error('Failed to relink Discord', error);
      setDiscordPending(false);
      pushToast({ kind: 'error', key: 'settings.account.relinkFailed' });
    });
  };
  const linkRoblox = () => {
    setRobloxPending(true);
    startLink('roblox').catch((error: unknown) => {
      console.error('Failed to link Roblox', error);
      setRobloxPending(false);
    });
  };
  const unlinkRoblox = async () => {
    try {
      // This sign-in client names the account to unlink by its record id rather than by provider.
      const answer = await authClient.unlinkAccount({ accountId: robloxAccount() ?? '' });
      if (answer.error) throw new Error(answer.error.message ?? 'unlink refused');
    } catch (error) {
      console.error('Failed to unlink Roblox', error);
    }
    await loadAccounts();
  };

  const onLinkDone = (event: Event) => {
    const error = (event as CustomEvent<string | null>).detail;
    setRobloxPending(false);
    void loadAccounts();
    if (!discordPending()) return;
    setDiscordPending(false);
    if (error) {
      pushToast({ kind: 'error', key: 'settings.account.relinkFailed' });
      return;
    }
    pushToast({ kind: 'success', key: 'settings.account.relinked' });
    void refreshPicture(false);
  };

  onMount(() => {
    void loadSession();
    void loadAccounts();
  });
  window.addEventListener(LINK_DONE_EVENT, onLinkDone);
  onCleanup(() => window.removeEventListener(LINK_DONE_EVENT, onLinkDone));

  const discordStatus = () => {
    if (relinkRequired()) return t('settings.account.relinkNeededShort');
    const email = user()?.email;
    return email ? t('settings.account.connectedWith', { email }) : t('settings.account.connected');
  };

  return (
    <div data-page="account" class="space-y-6">
      <Show when={props.forceLinkRoblox}>
        <div
          role="alert"
          class="flex gap-3 rounded-xl border border-amber-500/40 bg-amber-500/10 p-4 text-warn"
        >
          <PathIcon d={warningIcon} class="size-5 shrink-0" />
          <div>
            <div class="font-semibold">{t('settings.account.actionRequired')}</div>
            <p class="text-sm">{t('settings.account.linkRequired')}</p>
          </div>
        </div>
      </Show>

      <Card>
        <div data-setting-id="account.picture" class="flex items-center gap-4">
          <Avatar name={user()?.name ?? ''} src={user()?.image ?? undefined} size={64} />
          <div class="min-w-0 flex-1">
            <div class="truncate text-lg font-semibold text-fg">{user()?.name || 'N/A'}</div>
            <div class="text-xs text-fg-muted">
              {t('settings.account.userIdLabel')} {user()?.id || 'N/A'}
            </div>
          </div>
          <SecondaryButton disabled={refreshing()} onClick={() => void refreshPicture(true)}>
            <PathIcon d={refreshIcon} class={cx('size-3.5', refreshing() && 'animate-spin')} />
            {t('settings.account.refreshPicture')}
          </SecondaryButton>
        </div>
      </Card>

      <section data-setting-id="account.linked" class="space-y-2">
        <SectionHeader>{t('settings.account.linkedAccounts')}</SectionHeader>
        <Card class="divide-y divide-fg/10 px-4">
          <AccountRow
            logo={<DiscordLogo class="size-6 text-[#5865F2]" />}
            name="Discord"
            status={discordStatus()}
            label={t('settings.account.primary')}
          >
            <Dynamic
              component={relinkRequired() ? Button : SecondaryButton}
              disabled={discordPending()}
              onClick={relinkDiscord}
            >
              {t(discordPending() ? 'settings.account.linking' : 'settings.account.relinkDiscord')}
            </Dynamic>
          </AccountRow>
          <AccountRow
            logo={<RobloxLogo class="size-6" />}
            name="Roblox"
            status={t(robloxLinked() ? 'settings.account.linked' : 'settings.account.notLinked')}
          >
            <Show
              when={robloxLinked()}
              fallback={
                <Button disabled={robloxPending()} onClick={linkRoblox}>
                  {t(robloxPending() ? 'settings.account.linking' : 'settings.account.linkAccount')}
                </Button>
              }
            >
              <SecondaryButton onClick={() => void unlinkRoblox()}>
                {t('settings.account.unlink')}
              </SecondaryButton>
            </Show>
          </AccountRow>
        </Card>
      </section>
    </div>
  );
}

function AccountRow(props: {
  logo: JSX.Element;
  name: string;
  status: string;
  label?: string;
  children: JSX.Element;
}) {
  return (
    <div role="group" aria-label={props.name} class="flex items-center justify-between gap-4 py-3">
      <div class="flex min-w-0 items-center gap-3">
        {props.logo}
        <div class="min-w-0">
          <div class="text-sm font-medium text-fg">{props.name}</div>
          <div class="text-xs text-fg-muted">
            {props.status}
            <Show when={props.label}>
              <span class="ml-2 font-semibold uppercase tracking-wide">{props.label}</span>
            </Show>
          </div>
        </div>
      </div>
      {props.children}
    </div>
  );
}
