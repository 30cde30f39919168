// A message's text with its censored links and mention chips, every piece a text node.
import { createSignal, For, Match, Show, Switch } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import type { ContentPiece } from './messageContent';
import { BLOCKED_LINK, roleChipStyle, USER_NOT_FOUND } from './messageContent';

function BlockedLink(props: { target: string | null }) {
  const { t } = useI18n();
  const [shown, setShown] = createSignal(false);
  return (
    <Show when={props.target} fallback={<span class="italic text-fg-faint">{BLOCKED_LINK}</span>}>
      {(target) => (
        <Show
          when={shown()}
          fallback={
            <button
              type="button"
              class="underline"
              title={t('chat.revealLink')}
              onClick={() => setShown(true)}
            >
              {BLOCKED_LINK}
            </button>
          }
        >
          <code
            class="cursor-pointer rounded bg-fg/10 px-1 font-mono"
            title={t('chat.hideLink')}
            onClick={() => setShown(false)}
          >
            {target()}
          </code>
        </Show>
      )}
    </Show>
  );
}

const chip = 'rounded px-1 font-medium';

export function MessageContent(props: {
  pieces: ContentPiece[];
  onMember: (userId: string, event: MouseEvent) => void;
}) {
  return (
    <For each={props.pieces}>
      {(piece) => (
        <Switch>
          <Match when={piece.kind === 'text' && piece}>{(text) => text().text}</Match>
          <Match when={piece.kind === 'link' && piece}>
            {(link) => <BlockedLink target={link().target} />}
          </Match>
          <Match when={piece.kind === 'everyone' && piece}>
            {(everyone) => (
              <span data-mention="everyone" class={chip + ' bg-amber-500/15 text-warn'}>
                {everyone().text}
              </span>
            )}
          </Match>
          <Match when={piece.kind === 'role' && piece}>
            {(role) => (
              <span data-mention="role" class={chip + ' border'} style={roleChipStyle(role().color)}>
                {role().text}
              </span>
            )}
          </Match>
          <Match when={piece.kind === 'member' && piece}>
            {(member) => (
              <button
                type="button"
                data-mention="member"
                class={chip + ' bg-mention/15 text-mention hover:underline'}
                onClick={(event) => props.onMember(member().userId, event)}
              >
                {member().text}
              </button>
            )}
          </Match>
          <Match when={(piece.kind === 'unknown' || piece.kind === 'unknownId') && piece}>
            <span data-mention="unknown" class={chip + ' bg-red-500/20 text-danger'}>
              {USER_NOT_FOUND}
            </span>
          </Match>
        </Switch>
      )}
    </For>
  );
}
