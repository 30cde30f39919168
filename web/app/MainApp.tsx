// The main window's gatekeeper: it decides whether a member is signed in,
// and holds the window's frame around whichever view that allows.
import {
  createEffect,
  createMemo,
  createSignal,
  lazy,
  Match,
  onCleanup,
  onMount,
  Show,
  Switch,
  type JSX,
} from 'solid-js';
import { setErrorReportUser } from '../foundation/errorReports/errorReports';
import { I18nProvider } from '../i18n/I18nProvider';
import { ThemeProvider } from '../preferences/ThemeProvider';
import { isMobileRoute } from '../platform/mobile';
import { getShell } from '../shell/shell';
import { legalAcceptancePending } from '../foundation/access/accessAnswer';
import { createAccessChecks, type AccessChecks, type AccessPlayer } from '../foundation/access/accessChecks';
import { CheckingAccessScreen } from '../foundation/access/CheckingAccessScreen';
import { LegalGate } from '../foundation/access/LegalGate';
import { RestrictedScreen } from '../foundation/access/RestrictedScreen';
import { RolePreviewBanner } from '../foundation/access/RolePreviewBanner';
import { RolePreviewPicker } from '../foundation/access/RolePreviewPicker';
import { initDeepLinks } from '../foundation/auth/deepLinks';
import { LoginScreen } from '../foundation/auth/LoginScreen';
import { SmokeTransition } from '../foundation/auth/SmokeTransition';
import { CloseDialog } from '../foundation/close';
import { overlayWindowManager } from '../overlay/overlayWindowManager';
import { setCurrentRobloxId, setCurrentTeam } from '../map/currentPlayer';
import { createChannelToRejoin } from '../voice/channelToRejoin';
import { FeatureStores } from './FeatureStores';
import { rolePreviewActions } from './rolePreviewActions';
import { ConfirmHost } from '../foundation/feedback';
import { DesktopLayout } from './layout/DesktopLayout';
import { ShaderBackground } from './layout/ShaderBackground';
import { TitleBar } from './layout/TitleBar';
import { createLoginTransition } from '../foundation/loginTransition';
import { getSession, hasSession } from '../foundation/sessionCalls';
import { BetaWatermark } from '../foundation/watermark/BetaWatermark';
import { followWatermarkId } from '../foundation/watermark/watermarkId';
import { authClient, clearSessionToken, endSession } from '../foundation/auth/authSession';

// Phones and tablets load their layout only when they need it, so desktop pages never download it.
const MobileLayout = lazy(() => import('./mobile/MobileLayout'));

// A stored session may take a moment to be seen after a start or a reload.
const INITIAL_CHECKS = 4;
const INITIAL_PAUSE_MS = 350;
// After a sign-in elsewhere the session may reach the service late: the
// waits before each check, about 5.5 s in all.
const LOGIN_EVENT_WAITS_MS = [0, 300, 700, 1500, 3000];
const FIRST_TRIM_MS = 3000;
const TRIM_EVERY_MS = 180_000;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

// The map, the dispatch screens and the overlay follow the member the access answer names.
function showCurrentPlayer(player: AccessPlayer) {
  setCurrentTeam(player.team);
  setCurrentRobloxId(player.robloxId);
}

// The sign-in and access screens are drawn for a dark page in every theme.
const darkPlace = (view: string, content: JSX.Element) => (
  <div data-view={view} class="dark-surface absolute inset-0 bg-black">
    {content}
  </div>
);

// The gates between a signed-in member and the application, over the
// access checks that run while the member is signed in.
function SignedInGates(props: {
  checks: AccessChecks;
  onLogout: () => void;
  setSignedIn: (signedIn: boolean) => void;
}) {
  const checks = props.checks;
  // A member the access check closes out goes back to their channel when it lets them in again.
  const channelToRejoin = createChannelToRejoin();
  return (
    <Switch
      fallback={
        <div data-view="application" class="absolute inset-0">
          <FeatureStores channelToRejoin={channelToRejoin}>
            <Show when={isMobileRoute()} fallback={<DesktopLayout setIsLoggedIn={props.setSignedIn} />}>
              <MobileLayout onLogout={props.onLogout} />
            </Show>
          </FeatureStores>
        </div>
      }
    >
      <Match when={checks.access() === null}>{darkPlace('checking-access', <CheckingAccessScreen />)}</Match>
      <Match when={legalAcceptancePending(checks.legal(), checks.acceptedNow()) && checks.legal()}>
        {(legal) =>
          darkPlace(
            'legal-gate',
            <LegalGate
              version={legal().current}
              onAccepted={() => checks.recordAccepted(legal().current)}
              onDecline={props.onLogout}
              onOutdated={() => void checks.check()}
            />,
          )
        }
      </Match>
      <Match when={!checks.access()?.allowed && checks.access()}>
        {(info) =>
          darkPlace(
            'restricted',
            <RestrictedScreen info={info()} onRetry={checks.check} onLogout={props.onLogout} />,
          )
        }
      </Match>
    </Switch>
  );
}

export function MainApp() {
  const [signedIn, setSignedIn] = createSignal(false);
  const [notice, setNotice] = createSignal<string | null>(null);
  const transition = createLoginTransition(signedIn, setSignedIn);
  // The access checks live while the member is signed in: signing out stops
  // them and forgets what they learnt.
  const checks = createMemo(() => (signedIn() ? createAccessChecks(showCurrentPlayer) : null));
  const preview = () => checks()?.access()?.rolePreview ?? null;
  let mounted = true;
  onCleanup(() => (mounted = false));

  async function checkStoredSession() {
    for (let attempt = 1; attempt <= INITIAL_CHECKS && mounted; attempt++) {
      if (await hasSession()) {
        // A session that was already there needs no transition.
        if (mounted) setSignedIn(true);
        return;
      }
      if (attempt < INITIAL_CHECKS) await sleep(INITIAL_PAUSE_MS);
    }
  }

  async function pickUpSignIn() {
    for (const wait of LOGIN_EVENT_WAITS_MS) {
      await sleep(wait);
      if (!mounted || signedIn()) return;
      if (await hasSession()) {
        transition.start();
        return;
      }
    }
    if (mounted) window.dispatchEvent(new CustomEvent('tolvo:login-error', { detail: 'no_session' }));
  }

  // A sign-in finished in another tab or in the browser shows when the window is focused.
  async function checkOnFocus() {
    if (!signedIn() && (await hasSession())) transition.start();
  }

  function endRevokedSession() {
    clearSessionToken();
    setNotice('login.sessionRevoked');
    setSignedIn(false);
  }

  async function logOut() {
    await endSession(() => authClient.signOut());
    setNotice(null);
    setSignedIn(false);
  }

  const onLogin = () => void pickUpSignIn();
  const onFocus = () => void checkOnFocus();
  window.addEventListener('tolvo:login', onLogin);
  window.addEventListener('focus', onFocus);
  window.addEventListener('tolvo:session-revoked', endRevokedSession);
  onCleanup(() => {
    window.removeEventListener('tolvo:login', onLogin);
    window.removeEventListener('focus', onFocus);
    window.removeEventListener('tolvo:session-revoked', endRevokedSession);
  });
  onMount(() => {
    void initDeepLinks();
    void checkStoredSession();
    // A reload leaves the HUD and the layout editor of the page before it over the game.
    void overlayWindowManager.settleLeftWindows();
  });

  // Reports name the member while signed in; one who signed out while the
  // answer was on its way is not named.
  createEffect(() => {
    if (!signedIn()) {
      setErrorReportUser(null);
      return;
    }
    setNotice(null);
    void getSession().then((session) => {
      if (session && signedIn()) setErrorReportUser(session.user.id);
    });
  });

  // Beta builds mark the window with the member's watermark id, fetched each time the member gets past the
  // access check and the legal gate.
  followWatermarkId(signedIn, () => {
    const current = checks();
    return (
      current !== null &&
      current.access() !== null &&
      !legalAcceptancePending(current.legal(), current.acceptedNow())
    );
  });

  // The web view's process grows over a long session; the host trims it now
  // and then, signed in or not.
  const shell = getShell();
  if (shell) {
    const trim = () => void shell.invoke('clean_memory').catch(() => {});
    let every: ReturnType<typeof setInterval> | undefined;
    const first = setTimeout(() => {
      trim();
      every = setInterval(trim, TRIM_EVERY_MS);
    }, FIRST_TRIM_MS);
    onCleanup(() => {
      clearTimeout(first);
      clearInterval(every);
    });
  }

  return (
    <I18nProvider>
      <ThemeProvider>
        {/* The frame has the surface of the theme, as the dialogs have. */}
        <div data-view="main" class="fixed inset-0 flex flex-col bg-surface text-fg">
          <TitleBar />
          <Show when={preview()}>
            {(active) => <RolePreviewBanner preview={active()} actions={rolePreviewActions} />}
          </Show>
          <Show when={signedIn()}>
            <RolePreviewPicker actions={rolePreviewActions} />
          </Show>
          <ConfirmHost />
          <CloseDialog />
          <BetaWatermark />
          <div class="relative min-h-0 flex-1">
            <SmokeTransition state={transition.state()} onComplete={transition.advance} />
            <Show
              when={checks()}
              fallback={darkPlace(
                'login',
                <>
                  <ShaderBackground />
                  <div class="relative h-full">
                    <LoginScreen notice={notice()} />
                  </div>
                </>,
              )}
            >
              {(signedInChecks) => (
                <SignedInGates
                  checks={signedInChecks()}
                  onLogout={() => void logOut()}
                  setSignedIn={setSignedIn}
                />
              )}
            </Show>
          </div>
        </div>
      </ThemeProvider>
    </I18nProvider>
  );
}
