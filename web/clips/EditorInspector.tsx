// The row that shows and changes the selected piece of the edit: a segment's speed and mute, a censor's kind,
// a range's kind, or a music entry's volume.
import { For, Match, Show, Switch, type JSX } from 'solid-js';
import { SecondaryButton, Slider } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import type { CensorKind, EditCensor, EditMusic, EditRange, EditSegment, RangeKind } from './editDocument';
import { patchEntry, type EditSelection } from './editOperations';
import type { EditorStore } from './editorStore';
import { segmentLength, sourceRangeToOutput } from './editTimeline';
import { formatTimeline } from './thumbnails';

/** The speeds a segment can be given. */
export const segmentSpeeds = [0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4];
const censorKinds: CensorKind[] = ['blur', 'pixelate', 'box'];
const rangeKinds: RangeKind[] = ['bleep', 'mute'];

export interface EditorInspectorProps {
  store: EditorStore;
  selection: EditSelection | undefined;
  sourceTime: number;
  cropMode: boolean;
  musicLoaded: (token: string) => boolean;
}

function Choice(props: { active: boolean; onClick: () => void; children: JSX.Element }) {
  return (
    <SecondaryButton class={props.active ? 'bg-sky-500/15 text-link' : undefined} onClick={props.onClick}>
      {props.children}
    </SecondaryButton>
  );
}

export function EditorInspector(props: EditorInspectorProps) {
  const { t } = useI18n();
  const document = props.store.document;
  const find = <T extends { id: string }>(list: T[]) =>
    list.find((entry) => entry.id === props.selection?.id);
  const segmentIndex = () => document.segments.findIndex((entry) => entry.id === props.selection?.id);

  // A censor's or range's first and last output time, or the text for one cut out of the edit.
  const span = (entry: { start: number; end: number }) => {
    const intervals = sourceRangeToOutput(document.segments, entry.start, entry.end);
    if (intervals.length === 0) return t('clips.notInEdit');
    return `${formatTimeline(intervals[0].a)} – ${formatTimeline(intervals[intervals.length - 1].b)}`;
  };

  // The buttons that give a censor or a range another kind.
  const kindChoices = <K extends string>(
    current: K,
    kinds: K[],
    textPrefix: string,
    pick: (kind: K) => void,
  ) => (
    <For each={kinds}>
      {(kind) => (
        <Choice active={current === kind} onClick={() => pick(kind)}>
          {t(textPrefix + kind)}
        </Choice>
      )}
    </For>
  );

  const segment = (entry: EditSegment) => (
    <>
      <span class="font-semibold">{t('clips.partN', { n: segmentIndex() + 1 })}</span>
      <span class="tabular-nums">{formatTimeline(segmentLength(entry))}</span>
      <span class="text-fg-muted">{t('clips.speedLabel')}</span>
      <For each={segmentSpeeds}>
        {(speed) => (
          <Choice
            active={entry.speed === speed}
            onClick={() => props.store.change((edit) => patchEntry(edit, 'segments', entry.id, { speed }))}
          >
            {speed}×
          </Choice>
        )}
      </For>
      <label class="flex items-center gap-1.5">
        <input
          type="checkbox"
          checked={!!entry.mute}
          onChange={(event) => {
            const mute = event.currentTarget.checked;
            props.store.change((edit) =>
              patchEntry(edit, 'segments', entry.id, (current) => {
                const { mute: _, ...rest } = current;
                return mute ? { ...rest, mute: true } : rest;
              }),
            );
          }}
        />
        {t('clips.mutePart')}
      </label>
    </>
  );

  const censor = (entry: EditCensor) => {
    const inside = () => entry.start <= props.sourceTime && props.sourceTime <= entry.end;
    return (
      <>
        <span class="font-semibold">{t('clips.censorLabel')}</span>
        <span class="tabular-nums">{span(entry)}</span>
        {kindChoices(entry.kind, censorKinds, 'clips.censor.', (kind) =>
          props.store.change((edit) => patchEntry(edit, 'censor', entry.id, { kind })),
        )}
        <span class="text-fg-muted">
          {inside() ? t('clips.censorMoveHint', { n: entry.keys.length }) : t('clips.censorOutside')}
        </span>
      </>
    );
  };

  const range = (entry: EditRange) => (
    <>
      <span class="font-semibold">{t('clips.range.' + entry.kind)}</span>
      <span class="tabular-nums">{span(entry)}</span>
      {kindChoices(entry.kind, rangeKinds, 'clips.range.', (kind) =>
        props.store.change((edit) => patchEntry(edit, 'ranges', entry.id, { kind })),
      )}
      <span class="text-fg-muted">{t('clips.rangeHint')}</span>
    </>
  );

  const music = (entry: EditMusic) => (
    <>
      <span class="font-semibold">{entry.name}</span>
      <Show when={!props.musicLoaded(entry.token)}>
        <span class="text-warn">{t('clips.musicMissing')}</span>
      </Show>
      <Slider
        class="w-48"
        label={t('clips.volume')}
        value={Math.round(entry.gain * 100)}
        min={0}
        max={200}
        step={5}
        onInput={(value) =>
          props.store.change((edit) => patchEntry(edit, 'extra', entry.id, { gain: value / 100 }))
        }
      />
      <span class="tabular-nums">{Math.round(entry.gain * 100)} %</span>
      <span class="text-fg-muted">{t('clips.musicHint')}</span>
    </>
  );

  return (
    <div
      data-role="inspector"
      class="flex min-h-12 shrink-0 flex-wrap items-center gap-2 border-t border-fg/10 px-4 py-2 text-sm"
    >
      <Switch
        fallback={
          <span class="text-fg-muted">{t(props.cropMode ? 'clips.zoomHelp' : 'clips.selectHint')}</span>
        }
      >
        <Match when={props.selection?.kind === 'segment' && find(document.segments)}>
          {(entry) => segment(entry())}
        </Match>
        <Match when={props.selection?.kind === 'censor' && find(document.censor)}>
          {(entry) => censor(entry())}
        </Match>
        <Match when={props.selection?.kind === 'range' && find(document.ranges)}>
          {(entry) => range(entry())}
        </Match>
        <Match when={props.selection?.kind === 'music' && find(document.extra)}>
          {(entry) => music(entry())}
        </Match>
      </Switch>
    </div>
  );
}
