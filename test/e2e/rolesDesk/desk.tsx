// The roles editor open over a loaded page, inside the stores it sits in in the program (the channel store
// feeds its move rules' channel picker), against the service the page calls.
import { render } from 'solid-js/web';
import { ChannelProvider } from '../../../web/channels/ChannelProvider';
import { RoleProvider } from '../../../web/channels/roles/RoleProvider';
import { RolesEditor } from '../../../web/channels/roles/editor/RolesEditor';
import { I18nProvider } from '../../../web/i18n/I18nProvider';

const place = document.createElement('div');
document.body.appendChild(place);
render(
  () => (
    <I18nProvider>
      <RoleProvider>
        <ChannelProvider>
          <RolesEditor isOpen onClose={() => {}} />
        </ChannelProvider>
      </RoleProvider>
    </I18nProvider>
  ),
  place,
);
