// One poll: its options as a single or multiple choice, the results once this member has voted, the vote,
// its change and removal, and the owner's close, reopen and delete. The card's own selection starts from
// the member's votes and starts again whenever those change.
import { createEffect, createSignal, For, on, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { Button, IconButton, PathIcon, SecondaryButton } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { dateTimeWithYear } from '../dates';
import { statusOf } from './betaPageKit';
import { readPoll, type BetaPoll } from './betaRecords';
import { pollPercent, sameSelection } from './pollMath';

const deleteIcon = 'M5 7h14M10 7V4h4v3M7 7l1 13h8l1-13';

function showPollFailure(error: unknown, closedKey?: string) {
  console.error('beta poll action failed', error);
  const key = closedKey && statusOf(error) === 409 ? closedKey : 'settings.betaPolls.failed';
  pushToast({ kind: 'error', key });
}

export function BetaPollCard(props: {
  poll: BetaPoll;
  owner: boolean;
  onChange: (poll: BetaPoll) => void;
  onDelete: (pollId: string) => void;
}) {
  const { t, locale } = useI18n();
  const [selection, setSelection] = createSignal<string[]>([]);
  const [busy, setBusy] = createSignal(false);
  createEffect(
    on(
      () => props.poll.myVotes.join('\n'),
      () => setSelection([...props.poll.myVotes]),
    ),
  );

  const voted = () => props.poll.myVotes.length > 0;
  const shown = () => props.poll.voters !== null;

  function pick(optionId: string) {
    if (props.poll.closed || busy()) return;
    if (!props.poll.multiple) setSelection([optionId]);
    else
      setSelection((current) =>
        current.includes(optionId) ? current.filter((id) => id !== optionId) : [...current, optionId],
      );
  }

  async function run(action: () => Promise<void>, closedKey?: string) {
    setBusy(true);
    try {
      await action();
    } catch (error) {
      showPollFailure(error, closedKey);
    } finally {
      setBusy(false);
    }
  }

  const vote = (optionIds: string[]) =>
    run(async () => {
      const answer = await apiClient.voteBetaPoll(props.poll.id, optionIds);
      props.onChange(readPoll(answer.poll));
      if (optionIds.length > 0) pushToast({ kind: 'success', key: 'settings.betaPolls.voted' });
    }, 'settings.betaPolls.closedNow');

  const toggleClosed = () =>
    run(async () => {
      const answer = await apiClient.setBetaPollClosed(props.poll.id, !props.poll.closed);
      props.onChange(readPoll(answer.poll));
    });

  async function remove() {
    const sure = await confirmDialog({
      titleKey: 'settings.betaPolls.deleteTitle',
      messageKey: 'settings.betaPolls.deleteMessage',
      params: { question: props.poll.question },
      confirmKey: 'common.delete',
      danger: true,
    });
    if (!sure) return;
    await run(async () => {
      await apiClient.deleteBetaPoll(props.poll.id);
      props.onDelete(props.poll.id);
    });
  }

  const footer = () => {
    const parts = [t(props.poll.multiple ? 'settings.betaPolls.pickMany' : 'settings.betaPolls.pickOne')];
    const voters = props.poll.voters;
    parts.push(
      voters !== null ? t('settings.betaPolls.voters', { n: voters }) : t('settings.betaPolls.resultsAfter'),
    );
    if (props.poll.closesAt && !props.poll.closed)
      parts.push(t('settings.betaPolls.closesAt', { date: dateTimeWithYear(props.poll.closesAt, locale()) }));
    return parts.join(' · ');
  };

  return (
    <li data-poll={props.poll.id} class="space-y-3 rounded-xl border border-fg/10 p-4">
      <div class="flex items-start gap-2">
        <h3 class="flex-1 text-sm font-semibold text-fg">
          {props.poll.question}
          <Show when={props.poll.closed}>
            <span class="ml-2 rounded-full bg-neutral-500/15 px-2 py-0.5 text-[0.6875rem] font-semibold">
              {t('settings.betaPolls.closed')}
            </span>
          </Show>
        </h3>
        <Show when={props.owner}>
          <SecondaryButton disabled={busy()} onClick={() => void toggleClosed()}>
            {t(props.poll.closed ? 'settings.betaPolls.reopen' : 'settings.betaPolls.close')}
          </SecondaryButton>
          <IconButton danger disabled={busy()} title={t('common.delete')} onClick={() => void remove()}>
            <PathIcon d={deleteIcon} class="size-4" />
          </IconButton>
        </Show>
      </div>
      <Show when={props.poll.description}>
        {(description) => <p class="text-sm text-fg-muted">{description()}</p>}
      </Show>
      <div
        role={props.poll.multiple ? 'group' : 'radiogroup'}
        aria-label={props.poll.question}
        class="space-y-1.5"
      >
        <For each={props.poll.options}>
          {(option) => {
            const percent = () => pollPercent(option.votes, props.poll.voters ?? 0);
            return (
              <button
                type="button"
                role={props.poll.multiple ? 'checkbox' : 'radio'}
                aria-checked={selection().includes(option.id)}
                onClick={() => pick(option.id)}
                class={cx(
                  'relative flex w-full items-center gap-2 overflow-hidden rounded-lg border px-3 py-2 text-left text-sm',
                  selection().includes(option.id) ? 'border-sky-500 text-link' : 'border-fg/10',
                )}
              >
                <Show when={shown()}>
                  <span
                    data-bar
                    aria-hidden="true"
                    class="absolute inset-y-0 left-0 bg-sky-500/15"
                    style={{ width: `${percent()}%` }}
                  />
                </Show>
                <span class="relative flex-1">{option.label}</span>
                <Show when={shown()}>
                  <span class="relative tabular-nums text-xs text-fg-muted">
                    {percent()}% ({option.votes})
                  </span>
                </Show>
              </button>
            );
          }}
        </For>
      </div>
      <div class="flex flex-wrap items-center gap-2">
        <p class="flex-1 text-xs text-fg-muted">{footer()}</p>
        <Show when={!props.poll.closed}>
          <Show when={voted()}>
            <SecondaryButton disabled={busy()} onClick={() => void vote([])}>
              {t('settings.betaPolls.unvote')}
            </SecondaryButton>
          </Show>
          <Button
            disabled={busy() || selection().length === 0 || sameSelection(selection(), props.poll.myVotes)}
            onClick={() => void vote(selection())}
          >
            {t(voted() ? 'settings.betaPolls.changeVote' : 'settings.betaPolls.vote')}
          </Button>
        </Show>
      </div>
    </li>
  );
}
