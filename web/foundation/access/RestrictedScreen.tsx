// Shown while the service refuses the account. It needs no action to go
// away: the next allowing access answer replaces it.
import { createSignal, onCleanup } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopShell } from '../../platform/desktopHost';
import { startDesktopLink, startWebLink } from '../auth/signInFlows';
import { PathIcon } from '../uiKit';
import type { AccessInfo } from './accessAnswer';

// The link button comes back by itself when the browser never answers.
export const LINK_BUTTON_HOLD_MS = 10_000;

type Variant = 'appBlocked' | 'link' | 'other';

const looks: Record<Variant, { colour: string; glow: string; title: string; message: string }> = {
  appBlocked: {
    colour: '#ef4444',
    glow: 'rgba(239,68,68,0.5)',
    title: 'restricted.appBlockedTitle',
    message: 'restricted.appBlockedMessage',
  },
  link: {
    colour: '#818cf8',
    glow: 'rgba(99,102,241,0.5)',
    title: 'restricted.linkRoblox',
    message: 'restricted.linkRobloxMessage',
  },
  other: {
    colour: '#ef4444',
    glow: 'rgba(239,68,68,0.5)',
    title: 'restricted.accessRestricted',
    message: 'restricted.accessRestrictedMessage',
  },
};

const chainIcon = 'M10 14a5 5 0 0 0 7 0l3-3a5 5 0 0 0-7-7l-1 1M14 10a5 5 0 0 0-7 0l-3 3a5 5 0 0 0 7 7l1-1';
const padlockIcon = 'M6 11h12v9H6zM8 11V7a4 4 0 0 1 8 0v4';

export function restrictedVariant(info: AccessInfo): Variant {
  if (info.appBlocked) return 'appBlocked';
  return info.linked ? 'other' : 'link';
}

export function RestrictedScreen(props: {
  info: AccessInfo;
  onRetry: () => Promise<void>;
  onLogout: () => void;
}) {
  const { t } = useI18n();
  const variant = () => restrictedVariant(props.info);
  const look = () => looks[variant()];
  const [busy, setBusy] = createSignal(false);
  let holdTimer: ReturnType<typeof setTimeout> | undefined;
  onCleanup(() => clearTimeout(holdTimer));

  const linkRoblox = () => {
    setBusy(true);
    clearTimeout(holdTimer);
    holdTimer = setTimeout(() => setBusy(false), LINK_BUTTON_HOLD_MS);
    const start = isDesktopShell() ? startDesktopLink : startWebLink;
    start('roblox').catch((error: unknown) => {
      console.error('Failed to link Roblox', error);
      clearTimeout(holdTimer);
      setBusy(false);
    });
  };
  const checkAgain = () => {
    setBusy(true);
    void props.onRetry().finally(() => setBusy(false));
  };

  const mainLabel = () => {
    if (variant() === 'link') return busy() ? 'restricted.linking' : 'restricted.linkRobloxButton';
    return busy() ? 'restricted.checking' : 'restricted.checkAgain';
  };

  const glow = (position: string) => (
    <div
      class={`pointer-events-none absolute size-96 rounded-full blur-3xl ${position}`}
      style={{ background: look().glow, opacity: 0.35 }}
    />
  );

  return (
    <div class="dark-surface fixed inset-0 flex items-center justify-center overflow-hidden bg-neutral-950 text-fg">
      {glow('-top-24 -left-24')}
      {glow('-right-24 -bottom-24')}
      <div class="relative flex max-w-md flex-col items-center gap-4 px-6 text-center">
        <div
          class="flex size-16 items-center justify-center rounded-full"
          style={{ background: look().glow }}
        >
          <PathIcon d={variant() === 'link' ? chainIcon : padlockIcon} class="size-8" />
        </div>
        <h1 class="text-xl font-semibold" style={{ color: look().colour }}>
          {t(look().title)}
        </h1>
        <p class="text-sm text-fg-muted">{t(look().message)}</p>
        <p class="text-xs text-fg-muted">{t('restricted.autoUpdate')}</p>
        <div class="flex gap-3">
          <button
            type="button"
            class="rounded-md px-4 py-2 text-sm font-semibold text-neutral-950 disabled:opacity-60"
            style={{ background: look().colour }}
            disabled={busy()}
            onClick={() => (variant() === 'link' ? linkRoblox() : checkAgain())}
          >
            {t(mainLabel())}
          </button>
          <button
            type="button"
            class="rounded-md border border-fg/15 px-4 py-2 text-sm text-fg hover:bg-fg/10"
            onClick={() => props.onLogout()}
          >
            {t('restricted.logout')}
          </button>
        </div>
      </div>
    </div>
  );
}
