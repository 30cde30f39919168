// The review of one proposal, shown in the editor's place: the merged network
// with its marks, the conflicts with their resolutions, the change list, and
// accept, reject or adjust for a proposal still waiting.
import { createSignal, For, Show } from 'solid-js';
import { Button, SecondaryButton } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { useRoadNetwork } from '../roadNetworkStore';
import { COLLECTIONS, REVIEW_MARK_COLOURS, type Collection, type ReviewMarkKind } from '../editor/changeSets';
import { EditorCanvas } from '../editor/screen/EditorCanvas';
import { EDITOR_LAYERS_KEY, readEditorLayers } from '../editor/screen/editorLayers';
import type { MapPoint } from '../editor/screen/editorPick';
import { StatusBadge } from './ProposalEntry';
import { shortDateTime } from './proposalRecords';
import { createProposalReview, REVIEW_NOTE_MAX, type ReviewService } from './proposalReview';

const MARK_KINDS: readonly ReviewMarkKind[] = ['added', 'modified', 'removed', 'conflict'];

export function ProposalReviewView(props: {
  id: string | number;
  service: ReviewService;
  onClose: () => void;
}) {
  const { t, locale } = useI18n();
  const roads = useRoadNetwork();
  const review = createProposalReview({
    id: props.id,
    roads,
    service: props.service,
    onClose: props.onClose,
  });
  const [focus, setFocus] = createSignal<MapPoint | null>(null);
  const layers = readEditorLayers(localStorage.getItem(EDITOR_LAYERS_KEY));
  void review.open();

  const focusOn = (collection: Collection, id: number) => setFocus(review.focusOf(collection, id));
  const what = (collection: Collection) => t('gps.proposal.kind1.' + collection);
  const changes = () => {
    const opened = review.proposal();
    const merged = review.merge();
    const marks = review.marks()?.marks ?? {};
    if (!opened || !merged) return [];
    return COLLECTIONS.flatMap((collection) =>
      opened.changes[collection].map((change) => {
        const landed = merged.idMap[collection][change.id] ?? change.id;
        return { collection, id: change.id, mark: marks[`${collection}:${landed}`] ?? 'modified' };
      }),
    );
  };

  return (
    <div class="flex flex-col gap-3" data-view="proposal-review">
      <div class="flex flex-wrap items-center gap-2">
        <h2 class="text-base font-semibold text-fg">
          {t('gps.proposal.reviewTitle', { name: review.proposal()?.proposal.authorName ?? '' })}
        </h2>
        <Show when={review.proposal()}>
          {(opened) => (
            <>
              <StatusBadge status={opened().proposal.status} />
              <span class="text-xs text-fg-muted">
                {shortDateTime(opened().proposal.createdAt, locale())}
              </span>
            </>
          )}
        </Show>
        <SecondaryButton class="ml-auto" onClick={review.close}>
          {t('common.close')}
        </SecondaryButton>
      </div>
      <Show when={review.proposal()?.proposal.note}>
        <p class="text-sm italic text-fg-muted">{review.proposal()?.proposal.note}</p>
      </Show>
      <Show when={review.olderBase()}>
        {(older) => (
          <p data-warning="older-base" class="rounded bg-amber-900/40 p-2 text-sm text-warn">
            {t('gps.proposal.olderBase', older())}
          </p>
        )}
      </Show>
      <div class="dark-surface relative h-[480px] overflow-hidden rounded bg-neutral-900">
        <Show when={review.merge() && review.marks()}>
          <EditorCanvas
            review={{ network: review.merge()!.network, marks: review.marks()! }}
            layers={layers}
            focus={focus()}
            onFocusCleared={() => setFocus(null)}
          />
        </Show>
        <div
          class="absolute bottom-2 left-2 flex gap-3 rounded bg-black/60 px-2 py-1 text-xs text-white"
          data-view="legend"
        >
          <For each={MARK_KINDS}>
            {(kind) => (
              <span class="flex items-center gap-1">
                <span
                  class="inline-block size-2.5 rounded-full"
                  style={{ background: REVIEW_MARK_COLOURS[kind] }}
                />
                {t('gps.proposal.legend.' + kind)}
              </span>
            )}
          </For>
        </div>
      </div>
      <Show when={(review.merge()?.conflicts.length ?? 0) > 0}>
        <section data-view="conflicts" class="flex flex-col gap-1 text-sm">
          <h3 class="font-semibold text-danger">
            {t('gps.proposal.conflicts', { n: review.merge()!.conflicts.length })}
          </h3>
          <For each={review.merge()!.conflicts}>
            {(conflict) => (
              <div data-conflict={conflict.key} class="flex flex-wrap items-center gap-2">
                <button
                  type="button"
                  class="flex-1 text-left hover:underline"
                  onClick={() => focusOn(conflict.collection, conflict.id)}
                >
                  {t('gps.proposal.conflict.' + conflict.kind, {
                    what: what(conflict.collection),
                    id: conflict.id,
                    fields: (conflict.fields ?? []).join(', '),
                  })}
                </button>
                <Show when={conflict.resolvable}>
                  <For each={['current', 'proposal'] as const}>
                    {(side) => (
                      <button
                        type="button"
                        data-keep={side}
                        aria-pressed={(review.resolutions()[conflict.key] ?? 'current') === side}
                        class="rounded px-2 py-0.5 text-xs bg-neutral-700 text-neutral-200 aria-pressed:bg-sky-700 aria-pressed:text-white"
                        onClick={() => review.resolve(conflict.key, side)}
                      >
                        {t('gps.proposal.keep.' + side)}
                      </button>
                    )}
                  </For>
                </Show>
              </div>
            )}
          </For>
        </section>
      </Show>
      <details data-view="changes" class="text-sm">
        <summary>{t('gps.proposal.changes', { n: changes().length })}</summary>
        <ul class="flex flex-col">
          <For each={changes()}>
            {(change) => (
              <li>
                <button
                  type="button"
                  class="flex items-center gap-2 hover:underline"
                  onClick={() => focusOn(change.collection, change.id)}
                >
                  <span
                    class="inline-block size-2.5 rounded-full"
                    style={{ background: REVIEW_MARK_COLOURS[change.mark] }}
                  />
                  {what(change.collection)} {change.id} · {t('gps.proposal.legend.' + change.mark)}
                </button>
              </li>
            )}
          </For>
        </ul>
      </details>
      <Show when={review.proposal()?.proposal.status === 'pending'}>
        <textarea
          aria-label={t('gps.proposal.reviewNotePh')}
          placeholder={t('gps.proposal.reviewNotePh')}
          maxLength={REVIEW_NOTE_MAX}
          class="dark-surface w-full rounded bg-neutral-800 p-2 text-sm text-white"
          value={review.note()}
          onInput={(event) => review.setNote(event.currentTarget.value)}
        />
        <div class="flex flex-wrap gap-2" data-view="review-actions">
          <Button disabled={review.busy()} onClick={() => void review.accept()}>
            {t('gps.proposal.accept')}
          </Button>
          <Button tone="danger" disabled={review.busy()} onClick={() => void review.reject()}>
            {t('gps.proposal.reject')}
          </Button>
          <SecondaryButton disabled={review.busy()} onClick={review.openInEditor}>
            {t('gps.proposal.openInEditor')}
          </SecondaryButton>
        </div>
      </Show>
    </div>
  );
}
