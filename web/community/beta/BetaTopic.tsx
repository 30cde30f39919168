// One topic with its comments. The owner pins and closes it; its author edits it; its author and the owner
// delete it and the comments they may. A topic that is gone sends its reader back to the list.
import { createSignal, For, onMount, Show } from 'solid-js';
import { MarkdownText } from '../../channels/markdown/MarkdownText';
import { apiClient } from '../../foundation/api/apiClient';
import { confirmDialog } from '../../foundation/feedback';
import {
  Button,
  IconButton,
  PathIcon,
  SecondaryButton,
  SectionHeader,
  TextArea,
} from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { AuthorLine } from './AuthorLine';
import { PostTags } from './PostTags';
import { onBetaBoardNews, statusOf } from './betaPageKit';
import { readComment, readList, readPost, type BetaComment, type BetaPost } from './betaRecords';
import { showBoardFailure, showPostFailure } from './postFailure';

const editIcon = 'M4 20h4L19 9l-4-4L4 16zM13 7l4 4';
const deleteIcon = 'M5 7h14M10 7V4h4v3M7 7l1 13h8l1-13';
const backIcon = 'M15 6l-6 6 6 6';

export function BetaTopic(props: {
  postId: string;
  owner: boolean;
  appVersion: string;
  onBack: () => void;
  onEdit: (post: BetaPost) => void;
}) {
  const { t } = useI18n();
  const [post, setPost] = createSignal<BetaPost | null>(null);
  const [comments, setComments] = createSignal<BetaComment[]>([]);
  const [failed, setFailed] = createSignal(false);
  const [reply, setReply] = createSignal('');
  const [sending, setSending] = createSignal(false);

  async function load() {
    try {
      const answer = await apiClient.betaPost(props.postId);
      setPost(readPost(answer.post));
      setComments(readList(answer.comments, readComment));
      setFailed(false);
    } catch (error) {
      console.error('beta topic load failed', error);
      if (statusOf(error) === 404) props.onBack();
      else setFailed(true);
    }
  }
  onMount(() => void load());
  onBetaBoardNews('posts', () => void load());

  async function setFlag(flag: 'pinned' | 'locked', current: BetaPost) {
    try {
      const answer = await apiClient.updateBetaPost(current.id, { [flag]: !current[flag] });
      const changed = readPost(answer.post);
      setPost({ ...current, pinned: changed.pinned, locked: changed.locked });
    } catch (error) {
      showBoardFailure(error);
    }
  }

  async function deleteTopic(current: BetaPost) {
    const sure = await confirmDialog({
      titleKey: 'settings.betaBoard.deleteTitle',
      messageKey: 'settings.betaBoard.deleteMessage',
      params: { title: current.title },
      confirmKey: 'common.delete',
      danger: true,
    });
    if (!sure) return;
    try {
      await apiClient.deleteBetaPost(current.id);
      props.onBack();
    } catch (error) {
      showBoardFailure(error);
    }
  }

  async function deleteComment(comment: BetaComment) {
    const sure = await confirmDialog({
      titleKey: 'settings.betaBoard.deleteCommentTitle',
      messageKey: 'settings.betaBoard.deleteCommentMessage',
      confirmKey: 'common.delete',
      danger: true,
    });
    if (!sure) return;
    try {
      await apiClient.deleteBetaComment(comment.id);
      setComments((list) => list.filter((kept) => kept.id !== comment.id));
    } catch (error) {
      showBoardFailure(error);
    }
  }

  async function sendReply() {
    setSending(true);
    try {
      const answer = await apiClient.commentBetaPost(props.postId, reply().trim(), props.appVersion);
      setComments((list) => [...list, readComment(answer.comment)]);
      setReply('');
    } catch (error) {
      showPostFailure(error);
    } finally {
      setSending(false);
    }
  }

  return (
    <div data-view="beta-topic" class="space-y-4">
      <SecondaryButton onClick={props.onBack}>
        <PathIcon d={backIcon} />
        {t('settings.betaBoard.back')}
      </SecondaryButton>
      <Show when={!failed()} fallback={<p class="text-sm">{t('settings.betaSection.loadFailed')}</p>}>
        <Show when={post()} fallback={<p class="text-sm">{t('common.loading')}</p>}>
          {(current) => (
            <>
              <article class="space-y-3 rounded-xl border border-fg/10 p-4">
                <PostTags post={current()} showLocked />
                <div class="flex items-start gap-2">
                  <h3 class="flex-1 text-lg font-semibold text-fg">{current().title}</h3>
                  <Show when={current().mine}>
                    <IconButton title={t('settings.betaBoard.edit')} onClick={() => props.onEdit(current())}>
                      <PathIcon d={editIcon} class="size-4" />
                    </IconButton>
                  </Show>
                  <Show when={current().mine || props.owner}>
                    <IconButton danger title={t('common.delete')} onClick={() => void deleteTopic(current())}>
                      <PathIcon d={deleteIcon} class="size-4" />
                    </IconButton>
                  </Show>
                </div>
                <AuthorLine
                  author={current().author}
                  createdAt={current().createdAt}
                  edited={current().editedAt !== null}
                  appVersion={current().appVersion}
                  avatarSize={22}
                />
                <MarkdownText source={current().body} />
                <Show when={props.owner}>
                  <div class="flex gap-2">
                    <SecondaryButton onClick={() => void setFlag('pinned', current())}>
                      {t(current().pinned ? 'settings.betaBoard.unpin' : 'settings.betaBoard.pin')}
                    </SecondaryButton>
                    <SecondaryButton onClick={() => void setFlag('locked', current())}>
                      {t(current().locked ? 'settings.betaBoard.unlock' : 'settings.betaBoard.lock')}
                    </SecondaryButton>
                  </div>
                </Show>
              </article>

              <SectionHeader count={comments().length}>{t('settings.betaBoard.comments')}</SectionHeader>
              <Show
                when={comments().length > 0}
                fallback={<p class="text-sm text-fg-muted">{t('settings.betaBoard.noComments')}</p>}
              >
                <ul class="space-y-3">
                  <For each={comments()}>
                    {(comment) => (
                      <li data-comment={comment.id} class="space-y-1.5">
                        <div class="flex items-center gap-2">
                          <AuthorLine
                            author={comment.author}
                            createdAt={comment.createdAt}
                            appVersion={comment.appVersion}
                            avatarSize={20}
                          />
                          <div class="flex-1" />
                          <Show when={comment.mine || props.owner}>
                            <IconButton
                              danger
                              title={t('common.delete')}
                              onClick={() => void deleteComment(comment)}
                            >
                              <PathIcon d={deleteIcon} class="size-4" />
                            </IconButton>
                          </Show>
                        </div>
                        <MarkdownText source={comment.body} />
                      </li>
                    )}
                  </For>
                </ul>
              </Show>

              <Show
                when={!current().locked || props.owner}
                fallback={<p class="text-sm text-fg-muted">{t('settings.betaBoard.lockedHint')}</p>}
              >
                <div class="space-y-2">
                  <TextArea
                    rows={3}
                    maxLength={2000}
                    placeholder={t('settings.betaBoard.replyPh')}
                    value={reply()}
                    onInput={setReply}
                  />
                  <div class="flex justify-end">
                    <Button disabled={sending() || reply().trim() === ''} onClick={() => void sendReply()}>
                      {t('settings.betaBoard.reply')}
                    </Button>
                  </div>
                </div>
              </Show>
            </>
          )}
        </Show>
      </Show>
    </div>
  );
}
