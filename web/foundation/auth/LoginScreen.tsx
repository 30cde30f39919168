// The sign-in screen. In the desktop app the sign-in finishes in the system
// browser, so the screen waits for the "tolvo:" link to come back and offers
// to open the browser again or to give up; its address is shown with a copy
// button for a machine whose system browser does not start, beside a field
// that takes the returned link pasted by hand.
import { Show, createSignal, onCleanup } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopShell } from '../../platform/desktopHost';
import { openServicePage } from '../openServicePage';
import { serviceOrigin } from '../serviceOrigin';
import { LOGIN_ERROR_EVENT, LOGIN_EVENT, handleDeepLinks } from './deepLinks';
import { CopyButton } from '../uiKit/CopyButton';
import { DiscordLogo } from './DiscordLogo';
import { dropPendingSignIns } from './pendingSignIns';
import { startDesktopSignIn, startWebSignIn, type SignInProvider } from './signInFlows';
import { readTolvoLink } from './tolvoLink';

export type LoginPhase = 'idle' | 'starting' | 'waiting' | 'finishing';

// Reasons the member can act on get their own text; every other reason (a
// missing token, a provider's error, an exception) is the generic failure.
const errorKeys = new Map([
  ['stale_link', 'login.errorStale'],
  ['no_session', 'login.errorNoSession'],
]);
const errorKeyOf = (reason: unknown) =>
  (typeof reason === 'string' && errorKeys.get(reason)) || 'login.errorFailed';

const statusKeys = {
  starting: 'login.loading',
  waiting: 'login.waiting',
  finishing: 'login.finishing',
} as const;

const PROVIDER: SignInProvider = 'discord';

function ServicePageLink(props: { path: string; label: string }) {
  return (
    <a
      href={serviceOrigin() + props.path}
      class="text-white/80 underline underline-offset-2 hover:text-white"
      onClick={(event) => {
        event.preventDefault();
        openServicePage(props.path);
      }}
    >
      {props.label}
    </a>
  );
}

// The link the service's page hands back, pasted by the member where the browser could not give it to the
// program itself (no handler for "tolvo:" links on this desktop, or a browser that does not ask).
function PastedLink() {
  const { t } = useI18n();
  const [text, setText] = createSignal('');
  const [refused, setRefused] = createSignal(false);
  const submit = (event: Event) => {
    event.preventDefault();
    const link = readTolvoLink(text());
    setRefused(link?.name !== 'auth');
    if (link?.name === 'auth') void handleDeepLinks([text().trim()]);
  };
  return (
    <form data-pasted-link class="flex flex-col gap-1" onSubmit={submit}>
      <label for="login-pasted-link">{t('login.pasteHint')}</label>
      <div class="flex items-center gap-2">
        <input
          id="login-pasted-link"
          type="text"
          spellcheck={false}
          autocomplete="off"
          placeholder="tolvo://auth?…"
          class="min-w-0 flex-1 rounded bg-black/30 px-2 py-1 text-white/90 placeholder:text-white/40"
          value={text()}
          onInput={(event) => {
            setText(event.currentTarget.value);
            setRefused(false);
          }}
        />
        <button type="submit" class="shrink-0 rounded-lg bg-white/10 px-3 py-1 text-xs hover:bg-white/20">
          {t('login.pasteSubmit')}
        </button>
      </div>
      <Show when={refused()}>
        <p role="alert" class="text-red-300">
          {t('login.pasteRefused')}
        </p>
      </Show>
    </form>
  );
}

// The sign-in address with a button that copies it, for a machine where the system browser did not start,
// and the field that takes the link back by hand.
function ManualAddress(props: { address: string }) {
  const { t } = useI18n();
  return (
    <div data-sign-in-address class="flex w-full flex-col gap-2 text-left text-xs text-white/70">
      <p>{t('login.manualHint')}</p>
      <div class="flex items-center gap-2">
        <code class="min-w-0 flex-1 select-all break-all rounded bg-black/30 px-2 py-1 text-white/90">
          {props.address}
        </code>
        <CopyButton
          text={props.address}
          label={t('login.copyAddress')}
          class="shrink-0 rounded-lg bg-white/10 px-3 py-1 text-xs hover:bg-white/20"
        />
      </div>
      <PastedLink />
    </div>
  );
}

export function LoginScreen(props: { notice: string | null }) {
  const { t } = useI18n();
  const [phase, setPhase] = createSignal<LoginPhase>('idle');
  // The notice only opens the screen (after a revoked session, say); the
  // member's next attempt replaces it.
  const [error, setError] = createSignal<string | null>(props.notice);
  // Where the desktop sign-in goes on in the browser, for the member to open by hand.
  const [address, setAddress] = createSignal<string | null>(null);

  const onLoginError = (event: Event) => {
    setError(errorKeyOf((event as CustomEvent).detail));
    setPhase('idle');
  };
  const onLogin = () => setPhase('finishing');
  window.addEventListener(LOGIN_ERROR_EVENT, onLoginError);
  window.addEventListener(LOGIN_EVENT, onLogin);
  onCleanup(() => {
    window.removeEventListener(LOGIN_ERROR_EVENT, onLoginError);
    window.removeEventListener(LOGIN_EVENT, onLogin);
  });

  async function start() {
    setError(null);
    setPhase('starting');
    try {
      if (isDesktopShell()) setAddress((await startDesktopSignIn(PROVIDER)) ?? null);
      else await startWebSignIn(PROVIDER);
      if (phase() === 'starting') setPhase('waiting');
    } catch (failure) {
      console.error('Login failed', failure);
      setError('login.errorStart');
      setPhase('idle');
    }
  }

  function cancel() {
    dropPendingSignIns();
    setPhase('idle');
  }

  return (
    <div class="flex h-full w-full flex-col items-center justify-center gap-6 p-6 text-white">
      <div class="w-full max-w-sm rounded-2xl border border-white/10 bg-white/5 p-8 text-center shadow-2xl backdrop-blur-xl">
        <h1 class="text-3xl font-semibold tracking-tight">Corvane</h1>
        <p class="mt-1 text-sm text-white/60">{t('login.tagline')}</p>
        <div class="mt-8 flex flex-col items-center gap-4">
          <Show
            when={phase() === 'idle'}
            fallback={
              <>
                <p role="status" class="animate-pulse text-sm text-white/80">
                  {t(statusKeys[phase() as keyof typeof statusKeys])}
                </p>
                <Show when={phase() === 'waiting' && address()}>
                  {(shown) => <ManualAddress address={shown()} />}
                </Show>
                <Show when={phase() === 'waiting'}>
                  <div class="flex gap-2">
                    <button
                      type="button"
                      class="rounded-lg bg-white/10 px-4 py-2 text-sm hover:bg-white/20"
                      onClick={start}
                    >
                      {t('login.reopen')}
                    </button>
                    <button
                      type="button"
                      class="rounded-lg px-4 py-2 text-sm text-white/70 hover:text-white"
                      onClick={cancel}
                    >
                      {t('login.cancel')}
                    </button>
                  </div>
                </Show>
              </>
            }
          >
            <Show when={error()}>
              {(key) => (
                <p role="alert" class="text-sm text-red-300">
                  {t(key())}
                </p>
              )}
            </Show>
            <button
              type="button"
              class="flex w-full items-center justify-center gap-2 rounded-lg bg-[#5865F2] px-4 py-3 font-medium text-white transition-colors hover:bg-[#4752c4]"
              onClick={start}
            >
              <DiscordLogo class="h-5 w-5" />
              {t('login.continueDiscord')}
            </button>
          </Show>
        </div>
      </div>
      <p class="max-w-sm text-center text-xs text-white/50">
        {t('login.legalBefore')}
        <ServicePageLink path="/terms" label={t('login.legalTerms')} />
        {t('login.legalBetween')}
        <ServicePageLink path="/privacy" label={t('login.legalPrivacy')} />
        {t('login.legalAfter')}
      </p>
    </div>
  );
}
