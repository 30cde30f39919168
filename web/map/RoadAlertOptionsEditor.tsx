// The police's shared option list, edited in place: every option may be renamed (a built-in one left blank keeps
// its kind's name), added ones may be removed, and one more of a kind may be added while the list has room.
import { createSignal, For, Show } from 'solid-js';
import { Button, SecondaryButton, Select, TextInput } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import { cleanOptions, MAX_ROAD_ALERT_OPTIONS, withAddedOption } from './roadAlertTools';
import { isBuiltInOption, ROAD_ALERT_KINDS, type RoadAlertKind, type RoadAlertOption } from './roadAlerts';

const KINDS = Object.keys(ROAD_ALERT_KINDS) as RoadAlertKind[];

export function RoadAlertOptionsEditor(props: {
  options: RoadAlertOption[];
  onSave: (options: RoadAlertOption[]) => void;
  onCancel: () => void;
}) {
  const { t } = useI18n();
  const [options, setOptions] = createSignal(props.options.map((option) => ({ ...option })));
  const [kind, setKind] = createSignal<RoadAlertKind>('control');
  const rename = (id: string, name: string) =>
    setOptions((list) => list.map((option) => (option.id === id ? { ...option, name } : option)));
  return (
    <div data-road-alert-options class="flex flex-col gap-2 rounded-md border border-white/10 p-2">
      <h4 class="text-sm font-semibold">{t('roadAlert.options.title')}</h4>
      <p class="text-xs text-white/70">{t('roadAlert.options.hint')}</p>
      <For each={options()}>
        {(option) => (
          <div class="flex items-end gap-1">
            <TextInput
              class="flex-1"
              label={t('roadAlert.kind.' + option.kind)}
              placeholder={t('roadAlert.kind.' + option.kind)}
              value={option.name ?? ''}
              onInput={(name) => rename(option.id, name)}
            />
            <Show when={!isBuiltInOption(option)}>
              <SecondaryButton
                danger
                aria-label={t('roadAlert.options.remove')}
                onClick={() => setOptions((list) => list.filter((other) => other.id !== option.id))}
              >
                ×
              </SecondaryButton>
            </Show>
          </div>
        )}
      </For>
      <Show when={options().length < MAX_ROAD_ALERT_OPTIONS}>
        <div class="flex items-end gap-1">
          <Select
            label={t('roadAlert.options.add')}
            value={kind()}
            onChange={(value) => setKind(value as RoadAlertKind)}
          >
            <For each={KINDS}>{(value) => <option value={value}>{t('roadAlert.kind.' + value)}</option>}</For>
          </Select>
          <SecondaryButton onClick={() => setOptions((list) => withAddedOption(list, kind()))}>
            {t('roadAlert.options.add')}
          </SecondaryButton>
        </div>
      </Show>
      <div class="flex gap-2">
        <Button onClick={() => props.onSave(cleanOptions(options()))}>{t('roadAlert.options.save')}</Button>
        <SecondaryButton onClick={() => props.onCancel()}>{t('common.cancel')}</SecondaryButton>
      </div>
    </div>
  );
}
