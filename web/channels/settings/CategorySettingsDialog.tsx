// The settings of one category: name, icon and colour, and its permission overrides.
import { createSignal, type JSX } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import type { SeparatorItem } from '../channelTree';
import { useChannels } from '../ChannelProvider';
import type { OverrideTargets } from './ChannelSettingsDialog';
import { OverrideEditor } from './OverrideEditor';
import { ColourChoice, IconField, SettingsFrame } from './SettingsFrame';

export function CategorySettingsDialog(
  props: OverrideTargets & { category: SeparatorItem; onClose: () => void },
): JSX.Element {
  const { t } = useI18n();
  const store = useChannels();
  const category = props.category;
  const [name, setName] = createSignal(category.label);
  const [icon, setIcon] = createSignal(category.icon ?? '');
  const [colour, setColour] = createSignal(category.color);

  function save() {
    void store.updateCategory(category.id, { name: name(), icon: icon().trim() || null, color: colour() });
    props.onClose();
  }

  return (
    <SettingsFrame
      title={category.label || t('catcfg.title')}
      tabKeys={{ overview: 'catcfg.overview', permissions: 'catcfg.permissions' }}
      onClose={props.onClose}
      onSave={save}
      overview={() => (
        <>
          <TextInput label={t('chcfg.name')} value={name()} onInput={setName} />
          <IconField value={icon()} onInput={setIcon} />
          <ColourChoice value={colour()} onChange={setColour} />
        </>
      )}
      permissions={() => (
        <OverrideEditor
          load={() => apiClient.listCategoryOverrides(category.id)}
          save={(override) =>
            apiClient.setCategoryOverride(
              category.id,
              override.targetId,
              override.type,
              override.allow,
              override.deny,
            )
          }
          saveFailure="Failed to save category override:"
          roles={props.roles}
          everyoneRole={props.everyoneRole}
          groups={props.groups}
        />
      )}
    />
  );
}
