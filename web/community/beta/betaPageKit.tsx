// What the board and the polls page share: the load states with their panels, the header with the count and
// the retry button, the reload on the service's "beta-board" news, and the owner's powers.
import { Match, onCleanup, Show, Switch, type JSX, type ParentProps } from 'solid-js';
import { useRoles } from '../../channels/roles/RoleProvider';
import { ApiError } from '../../foundation/api/errors';
import { EmptyState, IconButton, PathIcon } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';

export type LoadState = 'loading' | 'ready' | 'notMember' | 'error';

export const statusOf = (error: unknown) => (error instanceof ApiError ? error.status : undefined);

/** The state a failed load leaves: members outside the programme are told so. */
export const failedLoadState = (error: unknown): LoadState =>
  statusOf(error) === 403 ? 'notMember' : 'error';

/** The owner's powers over the board and the polls follow the owner's bypass. */
export function useIsOwner(): () => boolean {
  const roles = useRoles();
  return () => roles.me()?.bypass === true;
}

/** Calls `reload` on each of the service's "beta-board" news about `what`, while the caller lives. */
export function onBetaBoardNews(what: 'posts' | 'polls', reload: () => void): void {
  const listener = (event: Event) => {
    if ((event as CustomEvent<{ what?: string }>).detail?.what === what) reload();
  };
  window.addEventListener('tolvo:beta-board', listener);
  onCleanup(() => window.removeEventListener('tolvo:beta-board', listener));
}

// Two arrows in a circle.
const retryIcon = 'M4 12a8 8 0 0 1 14-5.3L20 9M20 4v5h-5M20 12a8 8 0 0 1-14 5.3L4 15M4 20v-5h5';

export function BetaPageHeader(
  props: ParentProps<{
    title: string;
    count?: number;
    intro?: string;
    retryDisabled?: boolean;
    onRetry: () => void;
  }>,
) {
  const { t } = useI18n();
  return (
    <div class="space-y-1">
      <div class="flex items-center gap-2">
        <h2 class="text-base font-semibold text-fg">{props.title}</h2>
        <Show when={props.count !== undefined}>
          <span class="text-xs tabular-nums text-fg-faint">{props.count}</span>
        </Show>
        <div class="flex-1" />
        {props.children}
        <IconButton title={t('common.retry')} disabled={props.retryDisabled} onClick={props.onRetry}>
          <PathIcon d={retryIcon} class="size-4" />
        </IconButton>
      </div>
      <Show when={props.intro}>
        <p class="text-sm text-fg-muted">{props.intro}</p>
      </Show>
    </div>
  );
}

/** The panel of a list that is not ready or empty; a ready list with items shows `children`. */
export function BetaLoadPanel(
  props: ParentProps<{ state: LoadState; empty: boolean; emptyTitle: string; emptyHint?: string }>,
): JSX.Element {
  const { t } = useI18n();
  const note = (text: string) => <p class="text-sm text-fg-muted">{text}</p>;
  return (
    <Switch fallback={props.children}>
      <Match when={props.state === 'loading'}>{note(t('common.loading'))}</Match>
      <Match when={props.state === 'notMember'}>{note(t('settings.betaSection.notMember'))}</Match>
      <Match when={props.state === 'error'}>{note(t('settings.betaSection.loadFailed'))}</Match>
      <Match when={props.empty}>
        <EmptyState dashed title={props.emptyTitle} hint={props.emptyHint} />
      </Match>
    </Switch>
  );
}
