// The live map's placement panel for road alerts: the kinds the member may place per managed team (the police's
// from their shared option list), the draft being placed with its shape, effect, duration, name, visibility and
// note, and the active alerts with their remaining time, extended or removed by members of their team.
import { createSignal, For, onCleanup, Show } from 'solid-js';
import { GlyphPath } from '../dispatch/GlyphPath';
import { Button, SecondaryButton, SegmentedControl, TextInput } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import { isFrame, text } from '../voice/realtime/fields';
import type { RoadAlertActions } from './live/mapData';
import { RoadAlertOptionsEditor } from './RoadAlertOptionsEditor';
import { ALERT_DURATIONS_MIN, EXTEND_MIN, type RoadAlertDraft, type RoadAlertTools } from './roadAlertTools';
import {
  alertColor,
  alertName,
  isRoadAlertKind,
  kindInfo,
  ROAD_ALERT_KINDS,
  type RoadAlert,
  type RoadAlertBlocks,
  type RoadAlertKind,
  type RoadAlertOption,
} from './roadAlerts';

const CLOCK_MS = 15_000;
const DT_KINDS = (Object.keys(ROAD_ALERT_KINDS) as RoadAlertKind[]).filter(
  (kind) => ROAD_ALERT_KINDS[kind].group === 'dt',
);
const EFFECTS: RoadAlertBlocks[] = ['none', 'slow', 'closed'];

function Glyph(props: { kind: RoadAlertKind; colour: string }) {
  return (
    <span
      class="inline-flex h-6 w-6 shrink-0 items-center justify-center rounded-full border border-black/60"
      style={{ background: props.colour }}
    >
      <svg viewBox="0 0 24 24" width="14" height="14" aria-hidden="true">
        <GlyphPath glyph={kindInfo(props.kind).glyph} />
      </svg>
    </span>
  );
}

/** The police options that can be offered: a known kind and a text id. */
function policeOptions(options: unknown[]): RoadAlertOption[] {
  return options.filter(isFrame).flatMap((option) => {
    const id = text(option.id);
    const name = text(option.name);
    if (id === undefined || !isRoadAlertKind(option.kind)) return [];
    return [{ id, kind: option.kind, ...(name !== undefined ? { name } : {}) }];
  });
}

export interface RoadAlertPanelProps {
  tools: RoadAlertTools;
  actions: RoadAlertActions;
  alerts: readonly RoadAlert[];
  onClose: () => void;
}

export function RoadAlertPanel(props: RoadAlertPanelProps) {
  const { t } = useI18n();
  const [now, setNow] = createSignal(Date.now());
  const clock = setInterval(() => setNow(Date.now()), CLOCK_MS);
  onCleanup(() => clearInterval(clock));
  const [editingOptions, setEditingOptions] = createSignal(false);
  const options = () => policeOptions(props.actions.options());

  const remaining = (alert: RoadAlert) => {
    const minutes = Math.max(0, Math.ceil((alert.expiresAt - now()) / 60_000));
    return minutes < 60
      ? t('gps.etaMin', { min: minutes })
      : t('gps.etaHours', { h: Math.floor(minutes / 60), min: minutes % 60 });
  };

  const kindButton = (kind: RoadAlertKind, label: string, choose: () => void) => (
    <button
      type="button"
      class="flex items-center gap-2 rounded-md px-2 py-1 text-left text-sm hover:bg-white/10"
      aria-pressed={props.tools.draft()?.kind === kind && props.tools.draft()?.label === label}
      onClick={choose}
    >
      <Glyph
        kind={kind}
        colour={alertColor({ blocks: kindInfo(kind).blocks, group: kindInfo(kind).group })}
      />
      {label}
    </button>
  );

  return (
    <section
      data-road-alert-panel
      aria-label={t('roadAlert.title')}
      class="absolute bottom-2 left-2 top-14 z-30 flex w-80 flex-col gap-3 overflow-y-auto rounded-lg bg-neutral-900/95 p-3 text-white shadow-xl"
      onPointerDown={(event) => event.stopPropagation()}
      onDblClick={(event) => event.stopPropagation()}
      onWheel={(event) => event.stopPropagation()}
    >
      <header class="flex items-center justify-between">
        <h3 class="text-sm font-semibold">{t('roadAlert.title')}</h3>
        <button
          type="button"
          class="rounded px-2 text-lg leading-none hover:bg-white/10"
          aria-label={t('common.close')}
          onClick={() => props.onClose()}
        >
          ×
        </button>
      </header>
      <Show when={props.actions.canManage('dt')}>
        <div role="group" aria-label={t('roadAlert.group.dt')} class="flex flex-col">
          <h4 class="text-xs font-semibold uppercase text-white/60">{t('roadAlert.group.dt')}</h4>
          <For each={DT_KINDS}>
            {(kind) => kindButton(kind, t('roadAlert.kind.' + kind), () => props.tools.choose(kind, 'dt'))}
          </For>
        </div>
      </Show>
      <Show when={props.actions.canManage('police')}>
        <div role="group" aria-label={t('roadAlert.group.police')} class="flex flex-col">
          <h4 class="text-xs font-semibold uppercase text-white/60">{t('roadAlert.group.police')}</h4>
          <For each={options()}>
            {(option) => {
              const kind = option.kind as RoadAlertKind;
              const name = option.name?.trim() || t('roadAlert.kind.' + kind);
              return kindButton(kind, name, () =>
                props.tools.choose(kind, 'police', option.name?.trim() ?? ''),
              );
            }}
          </For>
          <SecondaryButton class="self-start" onClick={() => setEditingOptions(true)}>
            {t('roadAlert.options.edit')}
          </SecondaryButton>
        </div>
      </Show>
      <Show when={editingOptions()}>
        <RoadAlertOptionsEditor
          options={options()}
          onSave={(saved) => {
            props.actions.saveOptions(saved);
            setEditingOptions(false);
          }}
          onCancel={() => setEditingOptions(false)}
        />
      </Show>
      <Show when={props.tools.draft()}>{(draft) => <DraftEditor tools={props.tools} draft={draft()} />}</Show>
      <div class="flex flex-col gap-2">
        <h4 class="text-xs font-semibold uppercase text-white/60">{t('roadAlert.active')}</h4>
        <Show
          when={props.alerts.length > 0}
          fallback={<p class="text-sm text-white/60">{t('roadAlert.none')}</p>}
        >
          <ul class="flex flex-col gap-2">
            <For each={props.alerts}>
              {(alert) => (
                <li data-active-alert={alert.id} class="flex gap-2 rounded-md bg-white/5 p-2 text-sm">
                  <Glyph kind={alert.kind} colour={alertColor(alert)} />
                  <div class="flex min-w-0 flex-1 flex-col gap-0.5">
                    <span class="font-medium">
                      {alertName(alert, t)}
                      <Show when={alert.visibility === 'restricted'}>
                        <span class="ml-2 rounded bg-blue-500/30 px-1 text-[11px]">
                          {t('roadAlert.visibility.restricted')}
                        </span>
                      </Show>
                    </span>
                    <Show when={alert.note}>
                      <span class="text-white/80">{alert.note}</span>
                    </Show>
                    <span class="text-xs text-white/60">
                      {t('roadAlert.blocks.' + alert.blocks)} ·{' '}
                      {t('roadAlert.left', { time: remaining(alert) })} ·{' '}
                      {t('roadAlert.by', { name: alert.by })}
                    </span>
                    <Show when={props.actions.canManage(alert.group)}>
                      <div class="flex gap-1">
                        <SecondaryButton onClick={() => props.actions.extend(alert.id, EXTEND_MIN)}>
                          {t('roadAlert.extend', { n: EXTEND_MIN })}
                        </SecondaryButton>
                        <SecondaryButton danger onClick={() => props.actions.clear(alert.id)}>
                          {t('roadAlert.remove')}
                        </SecondaryButton>
                      </div>
                    </Show>
                  </div>
                </li>
              )}
            </For>
          </ul>
        </Show>
      </div>
    </section>
  );
}

function DraftEditor(props: { tools: RoadAlertTools; draft: RoadAlertDraft }) {
  const { t } = useI18n();
  const draft = () => props.draft;
  const shapes = () => kindInfo(draft().kind).shapes;
  const durationLabel = (minutes: number) =>
    minutes < 60 ? t('gps.etaMin', { min: minutes }) : t('roadAlert.hours', { n: minutes / 60 });
  const set = props.tools.setOptions;
  return (
    <div data-road-alert-draft class="flex flex-col gap-3 rounded-md border border-white/10 p-2">
      <div class="flex items-center gap-2 text-sm font-semibold">
        <Glyph kind={draft().kind} colour={alertColor(draft())} />
        {draft().label.trim() || t('roadAlert.kind.' + draft().kind)}
      </div>
      <Show when={shapes().length > 1}>
        <SegmentedControl
          label={t('roadAlert.shape')}
          size="sm"
          options={shapes().map((shape) => ({ value: shape, label: t('roadAlert.shape.' + shape) }))}
          value={draft().shape}
          disabled={draft().sent}
          onChange={(shape) => props.tools.setShape(shape)}
        />
      </Show>
      <p class="text-xs text-white/70">{t('roadAlert.hint.' + draft().shape)}</p>
      <SecondaryButton
        class="self-start"
        disabled={draft().sent || draft().pieces.length === 0}
        onClick={() => props.tools.undo()}
      >
        {t('roadAlert.undo')}
      </SecondaryButton>
      <div class="flex flex-col gap-1">
        <span class="text-xs font-semibold">{t('roadAlert.effect')}</span>
        <SegmentedControl
          label={t('roadAlert.effect')}
          size="sm"
          options={EFFECTS.map((blocks) => ({ value: blocks, label: t('roadAlert.blocks.' + blocks) }))}
          value={draft().blocks}
          disabled={draft().sent}
          onChange={(blocks) => set({ blocks })}
        />
        <p class="text-xs text-white/70">{t('roadAlert.blocksHint.' + draft().blocks)}</p>
      </div>
      <div class="flex flex-col gap-1">
        <span class="text-xs font-semibold">{t('roadAlert.duration')}</span>
        <div role="group" aria-label={t('roadAlert.duration')} class="flex flex-wrap gap-1">
          <For each={ALERT_DURATIONS_MIN}>
            {(minutes) => (
              <button
                type="button"
                class="rounded-full border border-white/20 px-2 py-0.5 text-xs aria-pressed:border-sky-400 aria-pressed:bg-sky-500/20"
                aria-pressed={draft().minutes.trim() === String(minutes)}
                disabled={draft().sent}
                onClick={() => set({ minutes: String(minutes) })}
              >
                {durationLabel(minutes)}
              </button>
            )}
          </For>
        </div>
        <TextInput
          label={t('roadAlert.customMinutes')}
          value={draft().minutes}
          disabled={draft().sent}
          onInput={(minutes) => set({ minutes })}
        />
      </div>
      <Show when={draft().group === 'police'}>
        <TextInput
          label={t('roadAlert.name')}
          value={draft().label}
          disabled={draft().sent}
          onInput={(label) => set({ label })}
        />
        <div class="flex flex-col gap-1">
          <span class="text-xs font-semibold">{t('roadAlert.visibility')}</span>
          <SegmentedControl
            label={t('roadAlert.visibility')}
            size="sm"
            options={[
              { value: 'restricted', label: t('roadAlert.visibility.restricted') },
              { value: 'public', label: t('roadAlert.visibility.public') },
            ]}
            value={draft().restricted ? 'restricted' : 'public'}
            disabled={draft().sent}
            onChange={(visibility) => set({ restricted: visibility === 'restricted' })}
          />
          <p class="text-xs text-white/70">{t('roadAlert.visibilityHint')}</p>
        </div>
      </Show>
      <TextInput
        label={t('roadAlert.note')}
        value={draft().note}
        disabled={draft().sent}
        onInput={(note) => set({ note })}
      />
      <p class="text-xs text-white/70">
        {t('roadAlert.autoRemove', { team: t('roadAlert.team.' + draft().group) })}
      </p>
      <Show when={draft().sent}>
        <p role="status" class="text-xs text-sky-300">
          {t('roadAlert.sent')}
        </p>
      </Show>
      <div class="flex gap-2">
        <Button disabled={!props.tools.canPublish()} onClick={() => props.tools.publish()}>
          {t('roadAlert.publish')}
        </Button>
        <SecondaryButton onClick={() => props.tools.cancel()}>{t('common.cancel')}</SecondaryButton>
      </div>
    </div>
  );
}
