import QtQuick

// A filled shape painted with one of the brand gradients: "ramp", "rampSoft" or "rampDark".
Rectangle {
    id: ramp
    property string kind: "ramp"
    readonly property var colors: kind === "rampDark" ? Brand.rampDarkColors
                                 : kind === "rampSoft" ? Brand.rampSoftColors : Brand.rampColors
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: ramp.colors[0] }
        GradientStop { position: 0.2; color: ramp.colors[1] }
        GradientStop { position: 0.4; color: ramp.colors[2] }
        GradientStop { position: 0.6; color: ramp.colors[3] }
        GradientStop { position: 0.8; color: ramp.colors[4] }
        GradientStop { position: 1; color: ramp.colors[5] }
    }
}
