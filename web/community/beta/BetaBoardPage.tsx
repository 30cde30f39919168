// The beta programme's board, the settings page "betaBoard": the list of topics, the form of a new or edited
// topic, and one topic. Opening the list marks the board seen. Posts come from other members and are drawn
// as text or through the chat's markdown renderer, never as markup.
import { createSignal, For, Match, onMount, Show, Switch } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { appVersion } from '../../foundation/identity';
import { Button, PathIcon } from '../../foundation/uiKit';
import { LOCK_ICON } from '../../foundation/uiKit/iconPaths';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { AuthorLine } from './AuthorLine';
import { BetaTopic } from './BetaTopic';
import { BetaTopicForm } from './BetaTopicForm';
import { PostTags } from './PostTags';
import { markBetaBoardSeen } from './betaCounters';
import {
  BetaLoadPanel,
  BetaPageHeader,
  failedLoadState,
  onBetaBoardNews,
  useIsOwner,
  type LoadState,
} from './betaPageKit';
import { previewText } from './betaPreview';
import { readList, readPost, type BetaPost } from './betaRecords';

// A speech bubble, the board's page.
export const betaBoardIcon = 'M4 5h16v11H9l-5 4z';

type BoardView = { kind: 'list' } | { kind: 'form'; editing?: BetaPost } | { kind: 'topic'; postId: string };

export function BetaBoardPage() {
  const { t } = useI18n();
  const owner = useIsOwner();
  const [view, setView] = createSignal<BoardView>({ kind: 'list' });
  const [state, setState] = createSignal<LoadState>('loading');
  const [posts, setPosts] = createSignal<BetaPost[]>([]);
  const [version, setVersion] = createSignal('');

  async function loadList() {
    try {
      const answer = await apiClient.betaPosts();
      setPosts(readList(answer.posts, readPost));
      setState('ready');
      markBetaBoardSeen();
    } catch (error) {
      console.error('beta board load failed', error);
      setState(failedLoadState(error));
    }
  }

  onMount(() => {
    void loadList();
    void appVersion().then(setVersion);
  });
  onBetaBoardNews('posts', () => void loadList());

  const showList = () => {
    setView({ kind: 'list' });
    void loadList();
  };
  const showTopic = (postId: string) => setView({ kind: 'topic', postId });
  const topicId = () => {
    const current = view();
    return current.kind === 'topic' ? current.postId : null;
  };
  const formView = () => {
    const current = view();
    return current.kind === 'form' ? current : null;
  };

  return (
    <div data-page="betaBoard" data-setting-id="betaBoard.list" class="space-y-4">
      <BetaPageHeader
        title={t('settings.betaBoard.title')}
        count={state() === 'ready' ? posts().length : undefined}
        intro={t('settings.betaBoard.intro')}
        onRetry={() => void loadList()}
      >
        <Show when={view().kind === 'list' && state() === 'ready'}>
          <Button onClick={() => setView({ kind: 'form' })}>{t('settings.betaBoard.new')}</Button>
        </Show>
      </BetaPageHeader>
      <Switch>
        <Match when={formView()}>
          {(form) => (
            <BetaTopicForm
              owner={owner()}
              appVersion={version()}
              editing={form().editing}
              onDone={showTopic}
              onCancel={() => {
                const editing = form().editing;
                if (editing) showTopic(editing.id);
                else showList();
              }}
            />
          )}
        </Match>
        <Match when={topicId()}>
          {(postId) => (
            <BetaTopic
              postId={postId()}
              owner={owner()}
              appVersion={version()}
              onBack={showList}
              onEdit={(post) => setView({ kind: 'form', editing: post })}
            />
          )}
        </Match>
        <Match when={view().kind === 'list'}>
          <BetaLoadPanel
            state={state()}
            empty={posts().length === 0}
            emptyTitle={t('settings.betaBoard.empty')}
            emptyHint={t('settings.betaBoard.emptyHint')}
          >
            <ul class="space-y-2">
              <For each={posts()}>{(post) => <PostCard post={post} onOpen={() => showTopic(post.id)} />}</For>
            </ul>
          </BetaLoadPanel>
        </Match>
      </Switch>
    </div>
  );
}

function PostCard(props: { post: BetaPost; onOpen: () => void }) {
  return (
    <li>
      <button
        type="button"
        data-post={props.post.id}
        onClick={props.onOpen}
        class={cx(
          'block w-full space-y-1.5 rounded-xl border p-3 text-left transition-colors',
          props.post.kind === 'announcement'
            ? 'border-violet-500/30 bg-violet-500/10 hover:bg-violet-500/15'
            : 'border-fg/10 hover:bg-fg/5',
        )}
      >
        <PostTags post={props.post} />
        <div class="flex items-center gap-1.5 text-sm font-semibold text-fg">
          <span class="truncate">{props.post.title}</span>
          <Show when={props.post.locked}>
            <PathIcon d={LOCK_ICON} class="size-3.5 shrink-0 text-fg-muted" />
          </Show>
        </div>
        <p class="truncate text-xs text-fg-muted">
          {previewText(props.post.body) + (props.post.truncated ? '…' : '')}
        </p>
        <div class="flex items-center gap-2">
          <AuthorLine
            author={props.post.author}
            createdAt={props.post.createdAt}
            edited={props.post.editedAt !== null}
            appVersion={props.post.appVersion}
            avatarSize={18}
          />
          <div class="flex-1" />
          <span class="inline-flex items-center gap-1 text-xs tabular-nums text-fg-muted">
            <PathIcon d={betaBoardIcon} class="size-3.5" />
            {props.post.comments}
          </span>
        </div>
      </button>
    </li>
  );
}
