// The editor of one region or zone: its fields, the corners over the map,
// and the save and delete that send the service only what changed.
import { createMemo, createSignal, For, Show } from 'solid-js';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import {
  Button,
  ColorField,
  FieldHint,
  SecondaryButton,
  Select,
  TextArea,
  TextInput,
} from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { useMapAreas } from '../mapAreasStore';
import {
  areaChanges,
  canSaveArea,
  COLOUR_PRESETS,
  draftOf,
  failureText,
  isZone,
  REGION_COLOUR,
  saveFailureText,
  TEAM_CHOICES,
  type AreaChanges,
  type AreaDraft,
  type EditedArea,
  type FailureText,
} from './areaChanges';
import { AreaPreview } from './AreaPreview';
import { readCorners } from './previewView';

/** The service calls the editor makes, as the REST client names them. */
export interface MapAreasAdminService {
  updateMapArea(id: EditedArea['id'], changes: AreaChanges): Promise<unknown>;
  deleteMapArea(id: EditedArea['id']): Promise<unknown>;
}

const showFailure = (text: FailureText) => pushToast({ kind: 'error', ...text });

export function AreaForm(props: { area: EditedArea; service: MapAreasAdminService; onClose: () => void }) {
  const { t } = useI18n();
  const areas = useMapAreas();
  const [draft, setDraft] = createSignal<AreaDraft>(draftOf(props.area));
  const [busy, setBusy] = createSignal(false);
  const zone = () => (isZone(props.area) ? props.area : null);
  const corners = createMemo(() => readCorners(props.area.corners));
  const field = (name: keyof AreaDraft) => (value: string) => setDraft((now) => ({ ...now, [name]: value }));
  // A team stored outside the list stays a choice under its own name.
  const teams = () => {
    const storedTeam = zone()?.team ?? '';
    return TEAM_CHOICES.includes(storedTeam) ? TEAM_CHOICES : [...TEAM_CHOICES, storedTeam];
  };
  const teamLabel = (team: string) =>
    team === ''
      ? t('settings.areas.teamAll')
      : TEAM_CHOICES.includes(team)
        ? t(`mapTeams.team.${team.toLowerCase()}`)
        : team;

  async function save() {
    setBusy(true);
    try {
      await props.service.updateMapArea(props.area.id, areaChanges(props.area, draft()));
    } catch (error) {
      setBusy(false);
      showFailure(saveFailureText(error));
      return;
    }
    pushToast({ kind: 'success', key: 'settings.areas.saved' });
    void areas.refreshMapAreas();
    props.onClose();
  }

  async function remove() {
    const sure = await confirmDialog({
      messageKey: 'settings.areas.confirmDelete',
      confirmKey: 'settings.areas.delete',
      danger: true,
    });
    if (!sure) return;
    setBusy(true);
    try {
      await props.service.deleteMapArea(props.area.id);
    } catch (error) {
      setBusy(false);
      showFailure(failureText(error));
      return;
    }
    areas.removeMapArea(props.area.id);
    pushToast({ kind: 'success', key: 'settings.areas.deleted' });
    void areas.refreshMapAreas();
    props.onClose();
  }

  return (
    <div data-area-form={String(props.area.id)} class="flex flex-col gap-4 border-t border-fg/5 p-4">
      <TextInput label={t('settings.areas.name')} value={draft().name} onInput={field('name')} />
      <Show when={zone()}>
        <TextInput label={t('settings.areas.label')} value={draft().label} onInput={field('label')} />
        <TextArea label={t('settings.areas.text')} rows={2} value={draft().text} onInput={field('text')} />
        <TextArea
          label={t('settings.areas.exitText')}
          hint={t('settings.areas.exitTextHint')}
          rows={2}
          value={draft().exitText}
          onInput={field('exitText')}
        />
        <ColorField
          label={t('settings.areas.color')}
          customLabel={t('settings.areas.color')}
          presets={COLOUR_PRESETS}
          value={draft().color}
          onInput={field('color')}
        />
        <Select label={t('settings.areas.team')} value={draft().team} onChange={field('team')}>
          <For each={teams()}>{(team) => <option value={team}>{teamLabel(team)}</option>}</For>
        </Select>
        <div>
          <div class="grid grid-cols-2 gap-3">
            <TextInput
              label={t('settings.areas.audioIn')}
              placeholder="hospital_in.wav"
              value={draft().audioEntrance}
              onInput={field('audioEntrance')}
            />
            <TextInput
              label={t('settings.areas.audioOut')}
              placeholder="hospital_out.wav"
              value={draft().audioExit}
              onInput={field('audioExit')}
            />
          </div>
          <FieldHint>{t('settings.areas.audioHint')}</FieldHint>
        </div>
      </Show>
      <Show when={corners()}>
        {(shown) => (
          <div class="flex flex-col gap-2">
            <div class="text-xs font-semibold uppercase tracking-wide text-fg-muted">
              {t('settings.areas.corners')}
            </div>
            <AreaPreview corners={shown()} colour={zone() ? draft().color : REGION_COLOUR} />
            <ol data-area-coordinates="" class="font-mono text-xs text-fg-muted">
              <For each={shown()}>
                {([x, y], index) => <li>{`${index() + 1}. ${x.toFixed(1)}, ${y.toFixed(1)}`}</li>}
              </For>
            </ol>
            <FieldHint class="mt-0">
              {t(zone() ? 'settings.areas.cornersHintZone' : 'settings.areas.cornersHintRegion', {
                name: props.area.name,
              })}
            </FieldHint>
          </div>
        )}
      </Show>
      <div class="flex items-center gap-2">
        <Button disabled={busy() || !canSaveArea(props.area, draft())} onClick={() => void save()}>
          {t('common.save')}
        </Button>
        <SecondaryButton disabled={busy()} onClick={props.onClose}>
          {t('common.cancel')}
        </SecondaryButton>
        <SecondaryButton danger disabled={busy()} class="ml-auto" onClick={() => void remove()}>
          {t('settings.areas.delete')}
        </SecondaryButton>
      </div>
    </div>
  );
}
